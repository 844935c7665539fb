// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile: draws WMF and EMF files for the reader, each in a process of its own under
// CPU and memory limits, so what a metafile library does wrong ends there.
//   vorundel-metafile --serve      (the reader's end of a SOCK_SEQPACKET socket on fd 3)
// Qt and fontconfig start once, here; each picture is drawn by a fresh fork of this warm process
// (forked and warmed up ahead, while the reader shows the previous page), which sets its limits
// before it opens the file, draws into the reader's memfd and dies with whatever the file did to it.
// An EMF's drawing process tells the server the fonts and characters of its text before it draws;
// checked, they go to the next picture's process, which draws them once while it waits, so that
// the same file's next page finds its fonts ready.
#include "metafilehelper/emf.h"
#include "metafilehelper/textruns.h"
#include "metafilehelper/wmf.h"
#include "pictures/metafileprotocol.h"
#include "pictures/picturefile.h"
#include "platform/error.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <iterator>
#include <malloc.h>
#include <new>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The server's messages to a spare (the picture's request, text runs to draw ahead) start so.
enum class SpareMessage : std::uint32_t { request = 1, textRuns = 2 };

QByteArray spareMessage(SpareMessage type, const QByteArray& body)
{
    const auto tag = std::uint32_t(type);
    return QByteArray(reinterpret_cast<const char*>(&tag), sizeof tag) + body;
}

void send(const Reply& reply, const QByteArray& text = {})
{
    QByteArray message(reinterpret_cast<const char*>(&reply), sizeof reply);
    message += text.left(16384);
    while (::send(kSocketFd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) < 0 && errno == EINTR) { }
}

// The request (after the server's tag in a spare); false when the message is not one. A
// descriptor sent along is not asked for and is closed.
bool receive(int socket, Request& request, QString& path, bool& closed, bool tagged = false)
{
    char buffer[sizeof(std::uint32_t) + sizeof(Request) + 8192];
    int stray = -1;
    bool truncated = false;
    ssize_t n = receiveWithFd(socket, buffer, sizeof buffer, stray, truncated);
    if (stray >= 0)
        ::close(stray);
    closed = n <= 0;
    if (closed)
        return false;
    const char* body = buffer;
    if (tagged) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, buffer, std::min(sizeof tag, size_t(n)));
        if (n < ssize_t(sizeof tag) || tag != std::uint32_t(SpareMessage::request))
            return false;
        body += sizeof tag;
        n -= ssize_t(sizeof tag);
    }
    if (n < ssize_t(sizeof(Request)) || truncated) {
        std::memcpy(&request, body, std::min(sizeof request, size_t(n)));
        return false;
    }
    std::memcpy(&request, body, sizeof request);
    path = QString::fromLocal8Bit(body + sizeof request, n - qsizetype(sizeof request));
    return true;
}

// The memfd the pixels go back in, mapped with its pages in. A spare makes it while it waits, at
// the size the last picture had: allocating and zeroing those pages then costs the picture nothing.
struct PixelBuffer {
    int fd = -1;
    uchar* map = nullptr; // shared and writable, `mapped` bytes; null once unmapped
    size_t mapped = 0;
    const uchar* handedOut = nullptr; // the pixels of the image the decoder was given
};

// The larger pictures get their pages when they are drawn, so a waiting spare holds little memory.
constexpr qint64 kMostPixelBytesAhead = qint64(64) << 20;

void unmap(PixelBuffer& buffer)
{
    if (buffer.map)
        ::munmap(buffer.map, buffer.mapped);
    buffer.map = nullptr;
    buffer.mapped = 0;
}

bool makePixels(PixelBuffer& buffer, qint64 bytes)
{
    unmap(buffer);
    if (buffer.fd < 0)
        buffer.fd = ::memfd_create("vorundel-metafile", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (buffer.fd < 0 || ::ftruncate(buffer.fd, off_t(bytes)) != 0)
        return false;
    void* map = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, buffer.fd, 0);
    if (map == MAP_FAILED)
        return false;
    buffer.map = static_cast<uchar*>(map);
    buffer.mapped = size_t(bytes);
    return true;
}

// The memfd, sized for the picture and mapped, as the image the decoder draws into: the pixels
// are written once, where the reader maps them. The buffer made ahead is used as it is when the
// picture fits in it.
QImage pixelsIn(PixelBuffer& buffer, const QString& path, QSize size, QImage::Format format)
{
    const qint64 bytesPerLine = qint64(size.width()) * 4;
    const qint64 bytes = bytesPerLine * size.height();
    const auto tooLarge = [&] {
        return pictureError(
            path, QStringLiteral("%1 × %2 pixels do not fit in memory").arg(size.width()).arg(size.height()));
    };
    if (size.isEmpty() || bytes > kPictureMemoryBudget || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        throw tooLarge();
    if (buffer.handedOut) { // asked twice: the second image is copied into the memfd once drawn
        QImage image(size, format);
        if (image.isNull())
            throw tooLarge();
        return image;
    }
    if (buffer.map && bytes <= qint64(buffer.mapped)) {
        if (::ftruncate(buffer.fd, off_t(bytes)) != 0)
            throw tooLarge();
    } else if (!makePixels(buffer, bytes)) {
        throw tooLarge();
    }
    buffer.handedOut = buffer.map;
    return QImage(
        buffer.map, size.width(), size.height(), qsizetype(bytesPerLine), format,
        [](void* info) { unmap(*static_cast<PixelBuffer*>(info)); }, &buffer);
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

// The drawing process: limits first, then the file; never returns. Its text runs go to the
// server on its own socket.
[[noreturn]] void draw(const Request& request, const QString& path, PixelBuffer& pixels, int server)
{
    if (request.cpuSeconds > 0) {
        // Counted from now: the warming-up this process did before is not the picture's. The hard
        // limit a second later, so SIGXCPU (reported as "took too long") comes first.
        rusage used {};
        ::getrusage(RUSAGE_SELF, &used);
        const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
        const rlimit cpu { spent + rlim_t(request.cpuSeconds), spent + rlim_t(request.cpuSeconds) + 1 };
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
#ifndef VORUNDEL_ASAN
    // AddressSanitizer reserves terabytes of address space for itself; its builds go without.
    if (request.addressSpaceBytes > 0) {
        const rlimit as { rlim_t(request.addressSpaceBytes), rlim_t(request.addressSpaceBytes) };
        ::setrlimit(RLIMIT_AS, &as);
    }
#endif
    Reply reply {};
    reply.request = request.id;
    try {
        const QByteArray data = readPictureFile(path);
        const PictureTarget target
            = [&](QSize size, QImage::Format format) { return pixelsIn(pixels, path, size, format); };
        // Told before QtSvg reads the SVG: the next process has this picture's parse and paint to
        // draw them in. Never waited for: a full socket loses the runs, not the picture.
        const SvgObserver tell = [server](QByteArrayView svg) {
            const std::vector<TextRun> runs = textRunsOfSvg(svg);
            if (runs.empty())
                return;
            const QByteArray message = encodeTextRuns(runs);
            (void)!::send(server, message.constData(), size_t(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        };
        QImage image = request.kind == 0 ? decodeWmf(data, path, target) : decodeEmf(data, path, target, tell);
        reply = { ReplyType::picture, 0, request.id, image.width(), image.height(), int(image.format()),
            int(image.bytesPerLine()) };
        // A decoder that drew elsewhere: its pixels go into the memfd after all.
        if (!pixels.handedOut || image.constBits() != pixels.handedOut) {
            unmap(pixels);
            if (pixels.fd < 0)
                pixels.fd = ::memfd_create("vorundel-metafile", MFD_CLOEXEC | MFD_ALLOW_SEALING);
            if (pixels.fd < 0 || ::ftruncate(pixels.fd, 0) != 0
                || !writeAll(pixels.fd, image.constBits(), image.sizeInBytes()))
                throw pictureError(path, systemErrorText(errno));
        }
        image = QImage(); // unmapped, so the pixels can be sealed
        unmap(pixels);
        // Sealed, the pixels can change no more: the reader takes them without waiting for this
        // process to end.
        ::fcntl(pixels.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
        sendWithFd(kSocketFd, QByteArray(reinterpret_cast<const char*>(&reply), sizeof reply), pixels.fd);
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
    // A picture in the SVG as libemf2svg embeds one: QtSvg's image path loads Qt's image format
    // plugins, which every fork would otherwise load again.
    QSvgRenderer svg(QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" "
        "height=\"16\"><path d=\"M 0,0 L 8,8\" stroke=\"#000000\"/><text x=\"1\" y=\"12\" font-family=\"Arial\" "
        "font-size=\"12\">Ag1</text><image x=\"0\" y=\"0\" width=\"1\" height=\"1\" xlink:href=\"data:image/png;"
        "base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC\"/></"
        "svg>"));
    // libemf2svg converts the file's UTF-16 text with iconv: its conversion module, loaded on first
    // use, stays loaded while one conversion is open.
    static const iconv_t utf16 = ::iconv_open("UTF-8", "UTF-16LE");
    (void)utf16;
    QPainter again(&image);
    svg.render(&again);
}

// A spare: the process the next picture is drawn in, forked and warmed up before it is asked for,
// so neither the fork nor the warming-up costs the picture any time.
struct Spare {
    pid_t pid = -1;
    int socket = -1; // the server's end; the spare's own ends when the process does
};

// What the server has sent a spare: text runs to draw ahead are taken in as they come; the
// request is left for receive.
struct Inbox {
    int socket;
    std::vector<TextRun> runs; // not drawn yet

    // True once the request (or the end of the socket) is next; takes in the runs before it.
    bool asked()
    {
        for (;;) {
            pollfd ready { socket, POLLIN, 0 };
            if (::poll(&ready, 1, 0) == 0)
                return false;
            std::uint32_t tag = 0;
            if (::recv(socket, &tag, sizeof tag, MSG_PEEK | MSG_DONTWAIT) != ssize_t(sizeof tag)
                || tag != std::uint32_t(SpareMessage::textRuns))
                return true;
            char buffer[sizeof tag + textruns::kMessageSize];
            int stray = -1;
            bool truncated = false;
            const ssize_t n = receiveWithFd(socket, buffer, sizeof buffer, stray, truncated);
            if (stray >= 0)
                ::close(stray);
            if (n <= 0)
                return true;
            if (truncated)
                continue;
            // The server checked them; checked again all the same, since it costs nothing.
            if (auto checked = decodeTextRuns(QByteArrayView(buffer + sizeof tag, n - ssize_t(sizeof tag))))
                runs.insert(runs.end(), checked->begin(), checked->end());
        }
    }
};

// Draws the runs taken in so far, as long as the request is not there.
void preDraw(Inbox& inbox)
{
    while (!inbox.runs.empty() && !inbox.asked()) {
        const std::vector<TextRun> runs = std::exchange(inbox.runs, {});
#ifdef VORUNDEL_TEST_CRASH_WHILE_PREDRAWING
        // Tests' build only: a spare that dies here, having said so in the file named.
        if (const char* marker = std::getenv("VORUNDEL_TEST_CRASH_MARKER"))
            QFile(QString::fromLocal8Bit(marker)).open(QIODevice::WriteOnly);
        std::abort();
#endif
        preDrawTextRuns(runs, [&inbox] { return inbox.asked(); });
    }
}

// What the spare does before its request comes: everything a picture would, on our own bytes, and
// its pixels made pixelBytes large. Stops as soon as the request is there (small pictures in a
// quick row): what is left undone would cost that picture more than it saves.
void warmSpare(Inbox& inbox, PixelBuffer& pixels, qint64 pixelBytes)
{
    const auto asked = [&inbox] { return inbox.asked(); };
    // Memory the picture takes from the heap is kept rather than given back, and large blocks come
    // from the heap too, so that what is faulted in below serves them.
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20); // the most it may be
    warmUp();
    if (asked())
        return;
    // A tiny EMF (a rectangle) through the whole EMF path: libemf2svg, QtSvg, the memfd's way.
    const std::int32_t emf[] = { 1, 88, 0, 0, 15, 15, 0, 0, 423, 423, 0x464D4520, 0x10000, 132, 3, 1, 0, 0, 0, 1920,
        1080, 508, 286, 43, 24, 2, 2, 12, 12, 14, 20, 0, 16, 20 };
    QByteArray bytes(sizeof emf, Qt::Uninitialized);
    for (size_t i = 0; i < std::size(emf); ++i)
        qToLittleEndian(emf[i], bytes.data() + 4 * i);
    PixelBuffer tiny;
    try {
        (void)decodeEmf(bytes, QString(),
            [&](QSize size, QImage::Format format) { return pixelsIn(tiny, QString(), size, format); });
    } catch (const Error&) {
    }
    unmap(tiny);
    if (tiny.fd >= 0)
        ::close(tiny.fd);
    if (asked())
        return;
    if (pixelBytes > 0 && pixelBytes <= kMostPixelBytesAhead)
        makePixels(pixels, pixelBytes);
    // The heap the picture will use, faulted in now: a fresh page costs a fault each, several
    // thousand for a large EMF. In blocks of a size the heap serves (one large block may be mapped
    // apart and unmapped when freed). Written with ones: a zeroing memset right after malloc
    // becomes calloc, which leaves fresh pages untouched.
    std::vector<void*> blocks;
    for (int i = 0; i < 192 && (i % 8 || !asked()); ++i)
        if (void* block = std::malloc(128 << 10)) {
            std::memset(block, 1, 128 << 10);
            blocks.push_back(block);
        }
    for (void* block : blocks)
        std::free(block);
    preDraw(inbox);
}

// Forks a spare, its pixel buffer made pixelBytes large; the server's other ends (closeInSpare)
// are not the spare's to hold.
Spare forkSpare(const std::vector<int>& closeInSpare, qint64 pixelBytes)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    const pid_t server = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pair[0]);
        for (int fd : closeInSpare)
            ::close(fd);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // a spare never outlives its server
        if (::getppid() != server)
            ::_exit(0);
        const rlimit noCore { 0, 0 }; // a crash is expected now and then; its dump is of no use
        ::setrlimit(RLIMIT_CORE, &noCore);
        PixelBuffer pixels;
        Inbox inbox { pair[1], {} };
        warmSpare(inbox, pixels, pixelBytes);
        // Runs that come while it waits are drawn too.
        for (;;) {
            preDraw(inbox);
            if (inbox.asked())
                break;
            pollfd ready { pair[1], POLLIN, 0 };
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                break;
        }
        Request request {};
        QString path;
        bool closed = false;
        if (!receive(pair[1], request, path, closed, true))
            ::_exit(closed ? 0 : 2);
        draw(request, path, pixels, pair[1]);
    }
    ::close(pair[1]);
    if (pid < 0) {
        ::close(pair[0]);
        return {};
    }
    return { pid, pair[0] };
}

struct Drawing {
    pid_t pid;
    int socket;
    std::uint64_t request;
    bool toldRuns = false; // one message of runs per picture; any more are not read
};

// A drawing process's message: its text runs, checked here (the process read an untrusted file)
// and passed on, rebuilt from the checked fields, to the spare that draws the next picture. Drawn
// there, never here: what a font does wrong must not reach the server.
void passOn(const char* message, ssize_t size, bool truncated, const Spare& spare)
{
    if (truncated || spare.socket < 0)
        return;
    const std::optional<std::vector<TextRun>> runs = decodeTextRuns(QByteArrayView(message, size));
    if (!runs || runs->empty())
        return;
    const QByteArray body = spareMessage(SpareMessage::textRuns, encodeTextRuns(*runs));
    (void)!::send(spare.socket, body.constData(), size_t(body.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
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

    std::vector<Drawing> drawings;
    Spare spare;
    const auto serverEnds = [&] {
        std::vector<int> fds;
        for (const Drawing& d : drawings)
            fds.push_back(d.socket);
        if (spare.socket >= 0)
            fds.push_back(spare.socket);
        return fds;
    };
    // The first picture's process is ready before the first picture is asked for.
    spare = forkSpare({}, 0);

    for (;;) {
        std::vector<pollfd> fds { { kSocketFd, POLLIN, 0 } };
        for (const Drawing& d : drawings)
            fds.push_back({ d.socket, POLLIN, 0 });
        if (spare.socket >= 0)
            fds.push_back({ spare.socket, POLLIN, 0 });
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        // A drawing process's end of its socket closes as it ends: its status goes to the reader.
        // Before that it may send its text runs.
        for (size_t i = 0; i < drawings.size(); ++i) {
            if (!fds[1 + i].revents)
                continue;
            if (fds[1 + i].revents & POLLIN) {
                char message[textruns::kMessageSize + 1];
                int stray = -1;
                bool truncated = false;
                const ssize_t n = !drawings[i].toldRuns
                    ? receiveWithFd(drawings[i].socket, message, sizeof message, stray, truncated)
                    : ::recv(drawings[i].socket, message, sizeof message, MSG_DONTWAIT);
                if (stray >= 0)
                    ::close(stray);
                if (n > 0) {
                    if (!drawings[i].toldRuns)
                        passOn(message, n, truncated, spare);
                    drawings[i].toldRuns = true;
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
            }
            int status = 0;
            while (::waitpid(drawings[i].pid, &status, 0) < 0 && errno == EINTR) { }
            send({ ReplyType::exited, status, drawings[i].request, 0, 0, 0, 0 });
            ::close(drawings[i].socket);
            drawings[i].socket = -1;
        }
        std::erase_if(drawings, [](const Drawing& d) { return d.socket < 0; });
        // A spare that died while it waited is replaced when a picture needs it.
        if (spare.socket >= 0 && fds.back().revents) {
            while (::waitpid(spare.pid, nullptr, 0) < 0 && errno == EINTR) { }
            ::close(spare.socket);
            spare = {};
        }
        if (!fds[0].revents)
            continue;

        Request request {};
        QString path;
        bool closed = false;
        const bool valid = receive(kSocketFd, request, path, closed);
        if (closed)
            return 0; // the reader is gone
        if (!valid) {
            send({ ReplyType::exited, W_EXITCODE(2, 0), request.id, 0, 0, 0, 0 });
            continue;
        }
        const qint64 pixelBytes = std::max<qint64>(request.lastPictureBytes, 0);
        if (spare.pid < 0)
            spare = forkSpare(serverEnds(), pixelBytes);
        if (spare.pid < 0) {
            send({ ReplyType::exited, W_EXITCODE(3, 0), request.id, 0, 0, 0, 0 });
            continue;
        }
        send({ ReplyType::started, spare.pid, request.id, 0, 0, 0, 0 });
        // The request goes on to the spare as it came. Should the spare be gone, its socket closes
        // all the same and its status is what the reader hears.
        const QByteArray body = spareMessage(SpareMessage::request,
            QByteArray(reinterpret_cast<const char*>(&request), sizeof request) + QFile::encodeName(path));
        while (::send(spare.socket, body.constData(), size_t(body.size()), MSG_NOSIGNAL) < 0 && errno == EINTR) { }
        drawings.push_back({ spare.pid, spare.socket, request.id });
        spare = {};
        // The next picture's process forks and warms up while this one draws.
        spare = forkSpare(serverEnds(), pixelBytes);
    }
}
