// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile: draws WMF and EMF files for the reader, each in a process of its own under
// CPU and memory limits, so what a metafile library does wrong ends there.
//   vorundel-metafile --serve      (the reader's end of a SOCK_SEQPACKET socket on fd 3)
// Qt and fontconfig start once, here; each picture is drawn by a fork of this warm process,
// which sets its limits before it opens the file and dies with whatever the file did to it.
#include "pictures/emf.h"
#include "pictures/metafileprotocol.h"
#include "pictures/picturefile.h"
#include "pictures/wmf.h"
#include "platform/error.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VORUNDEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORUNDEL_ASAN 1
#endif
#endif

using namespace vorundel;
using namespace vorundel::metafileprotocol;

namespace {

void send(const Reply& reply, const QByteArray& text = {})
{
    QByteArray message(reinterpret_cast<const char*>(&reply), sizeof reply);
    message += text.left(16384);
    while (::send(kSocketFd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) < 0 && errno == EINTR) { }
}

bool writeAll(int fd, const uchar* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The forked process: limits first, then the file; never returns.
[[noreturn]] void draw(const Request& request, const QString& path, int pixels)
{
    if (request.cpuSeconds > 0) {
        // The hard limit a second later: SIGXCPU (reported as "took too long") comes first.
        const rlimit cpu { rlim_t(request.cpuSeconds), rlim_t(request.cpuSeconds) + 1 };
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
#ifndef VORUNDEL_ASAN
    // AddressSanitizer reserves terabytes of address space for itself; its builds go without.
    if (request.addressSpaceBytes > 0) {
        const rlimit as { rlim_t(request.addressSpaceBytes), rlim_t(request.addressSpaceBytes) };
        ::setrlimit(RLIMIT_AS, &as);
    }
#endif
    const rlimit noCore { 0, 0 }; // a crash is expected now and then; its dump is of no use
    ::setrlimit(RLIMIT_CORE, &noCore);
    Reply reply {};
    try {
        const QByteArray data = readPictureFile(path);
        const QImage image = request.kind == 0 ? decodeWmf(data, path) : decodeEmf(data, path);
        if (!writeAll(pixels, image.constBits(), image.sizeInBytes()))
            throw pictureError(path, systemErrorText(errno));
        reply
            = { ReplyType::picture, 0, image.width(), image.height(), int(image.format()), int(image.bytesPerLine()) };
        send(reply);
    } catch (const Error& e) {
        reply.type = ReplyType::refused;
        send(reply, e.message().toUtf8());
    } catch (const std::bad_alloc&) {
        reply.type = ReplyType::refused;
        send(reply,
            pictureError(path, QStringLiteral("drawing the metafile needs more memory than it may use"))
                .message()
                .toUtf8());
    }
    // No destructors: they belong to the serving process, whose copy this is.
    ::_exit(0);
}

// Loads fonts and the drawing code once, so every fork finds them ready rather than each one
// matching the families metafiles name most against fontconfig again.
void warmUp()
{
    QImage image(64, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const char* family : { "Sans", "Serif", "Arial", "Times New Roman", "Courier New", "Calibri", "Symbol" }) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QPointF(1, 12), QStringLiteral("Ag1"));
    }
    painter.end();
    QSvgRenderer svg(QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"16\">"
                                       "<path d=\"M 0,0 L 8,8\" stroke=\"#000000\"/><text x=\"1\" y=\"12\" "
                                       "font-family=\"Arial\" font-size=\"12\">Ag1</text></svg>"));
    QPainter again(&image);
    svg.render(&again);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--serve") != 0) {
        static const char usage[] = "vorundel-metafile is started by vorundel: vorundel-metafile --serve\n";
        (void)!::write(STDERR_FILENO, usage, sizeof usage - 1);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1); // no window is ever shown
    QGuiApplication app(argc, argv);
    warmUp();

    for (;;) {
        char buffer[sizeof(Request) + 8192];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        iovec io { buffer, sizeof buffer };
        msghdr message {};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(kSocketFd, &message, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0; // the reader is gone
        int pixels = -1;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                std::memcpy(&pixels, CMSG_DATA(c), sizeof pixels);
        if (n < ssize_t(sizeof(Request)) || pixels < 0 || (message.msg_flags & MSG_TRUNC)) {
            if (pixels >= 0)
                ::close(pixels);
            send({ ReplyType::exited, W_EXITCODE(2, 0), 0, 0, 0, 0 });
            continue;
        }
        Request request;
        std::memcpy(&request, buffer, sizeof request);
        const QString path = QString::fromLocal8Bit(buffer + sizeof request, n - qsizetype(sizeof request));
        const pid_t pid = ::fork();
        if (pid == 0)
            draw(request, path, pixels);
        ::close(pixels);
        if (pid < 0) {
            send({ ReplyType::exited, W_EXITCODE(3, 0), 0, 0, 0, 0 });
            continue;
        }
        send({ ReplyType::started, pid, 0, 0, 0, 0 });
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        send({ ReplyType::exited, status, 0, 0, 0, 0 });
    }
}
