// SPDX-License-Identifier: GPL-3.0-or-later
#include "metafilehelper/spare.h"

#include "metafilehelper/drawing.h"
#include "metafilehelper/emf.h"
#include "metafilehelper/sanitizer.h"
#include "metafilehelper/textruns.h"
#include "pictures/metafileprotocol.h"
#include "platform/childprocess.h"
#include "platform/confinement.h"
#include "platform/packetsocket.h"
#include "platform/pollset.h"
#include "platform/resourcelimits.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <malloc.h>
#include <utility>

namespace vorundel {

namespace {

using namespace metafileprotocol;

// What the server has sent a spare: text runs to draw ahead are taken in as they come; the
// request is left for receiveRequest.
struct Inbox {
    int socket;
    std::vector<TextRun> runs; // not drawn yet

    // True once the request (or the end of the socket) is next; takes in the runs before it.
    bool asked()
    {
        for (;;) {
            std::uint32_t tag = 0;
            const ssize_t peeked = peekPacket(socket, &tag, sizeof tag);
            if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return false;
            if (peeked != ssize_t(sizeof tag) || tag != std::uint32_t(SpareMessage::textRuns))
                return true;
            char buffer[sizeof tag + textruns::kMessageSize];
            const ReceivedPacket packet = receivePacket(socket, buffer, sizeof buffer);
            if (packet.size <= 0)
                return true;
            if (packet.truncated)
                continue;
            // The server checked them; checked again all the same, since it costs nothing.
            if (auto checked = decodeTextRuns(QByteArrayView(buffer + sizeof tag, packet.size - ssize_t(sizeof tag))))
                runs.insert(runs.end(), checked->begin(), checked->end());
        }
    }
};

// Draws the runs taken in so far, as long as the request is not there.
void preDraw(Inbox& inbox, const HelperHooks& hooks)
{
    while (!inbox.runs.empty() && !inbox.asked()) {
        const std::vector<TextRun> runs = std::exchange(inbox.runs, {});
        if (hooks.drawingAhead)
            hooks.drawingAhead();
        preDrawTextRuns(runs, [&inbox] { return inbox.asked(); });
    }
}

// What the spare does before its request comes: everything a picture would, on our own bytes, and
// its pixels made pixelBytes large. Stops as soon as the request is there (small pictures in a
// quick row): what is left undone would cost that picture more than it saves.
void warmSpare(Inbox& inbox, PixelBuffer& pixels, qint64 pixelBytes, const HelperHooks& hooks)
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
    {
        PixelBuffer tiny;
        try {
            (void)decodeEmf(bytes, QString(),
                [&](QSize size, QImage::Format format) { return tiny.imageFor(QString(), size, format); });
        } catch (const Error&) {
        }
    }
    if (asked())
        return;
    if (pixelBytes > 0 && pixelBytes <= kMostPixelBytesAhead)
        pixels.make(pixelBytes);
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
    preDraw(inbox, hooks);
}

// The folders whose files drawing may still read once confined: the fonts fontconfig knows and
// its caches (a font the warm-up did not load is opened when a page uses it).
std::vector<QByteArray> fontFolders()
{
    std::vector<QByteArray> folders;
    FcConfig* config = FcConfigGetCurrent();
    for (FcStrList* list : { FcConfigGetFontDirs(config), FcConfigGetCacheDirs(config) }) {
        if (!list)
            continue;
        while (const FcChar8* folder = FcStrListNext(list))
            folders.emplace_back(reinterpret_cast<const char*>(folder));
        FcStrListDone(list);
    }
    return folders;
}

// The request after the server's tag, and the picture's descriptor; false when the message is not one.
bool receiveRequest(int socket, Request& request, FileDescriptor& picture, QString& path, bool& closed)
{
    char buffer[sizeof(std::uint32_t) + sizeof(Request) + 8192];
    ReceivedPacket packet = receivePacket(socket, buffer, sizeof buffer);
    closed = packet.size <= 0;
    std::uint32_t tag = 0;
    const std::size_t header = sizeof tag + sizeof request;
    if (closed || packet.truncated || packet.size < ssize_t(header))
        return false;
    std::memcpy(&tag, buffer, sizeof tag);
    if (tag != std::uint32_t(SpareMessage::request))
        return false;
    std::memcpy(&request, buffer + sizeof tag, sizeof request);
    path = QString::fromLocal8Bit(buffer + header, packet.size - qsizetype(header));
    picture = std::move(packet.fd);
    return true;
}

[[noreturn]] void runSpare(int socket, qint64 pixelBytes, const HelperHooks& hooks)
{
    forbidCoreDumps(); // a crash is expected now and then; its dump is of no use
    // A process of one thread, as a fork is: it can still have a network namespace of its own.
    if (hooks.confine)
        leaveNetwork();
    PixelBuffer pixels;
    Inbox inbox { socket, {} };
    warmSpare(inbox, pixels, pixelBytes, hooks);
    // The pixels' memfd is made now if the warm-up did not: no file can be made once confined.
    if (pixels.fd() < 0)
        pixels.make(0);
    // Confined once warm, before its request comes (installing the system call filter takes the
    // kernel a few hundred microseconds): every descriptor but its sockets and pixels (and, in a
    // sanitizer build, standard error for the reports), new privileges, the file system but
    // reading the font folders (text runs that come later are still drawn ahead with their
    // fonts), and every system call that is not drawing's. The network namespace was left at the
    // fork.
    if (hooks.confine) {
        std::vector<int> keep { kSocketFd, socket, pixels.fd() };
        if (kAddressSanitizer)
            keep.push_back(2);
        Confinement confinement;
        if (!confinement.prepare(fontFolders()) || !confinement.apply(keep))
            std::_Exit(4);
    }
    // Runs that come while it waits are drawn too.
    for (;;) {
        preDraw(inbox, hooks);
        if (inbox.asked())
            break;
        PollSet polls;
        polls.add(socket);
        polls.wait(std::chrono::milliseconds(-1));
    }
    Request request {};
    FileDescriptor picture;
    QString path;
    bool closed = false;
    if (!receiveRequest(socket, request, picture, path, closed))
        std::_Exit(closed ? 0 : 2);
    if (hooks.confined)
        if (const QString refusal = hooks.confined(); !refusal.isEmpty()) {
            refusePicture(request.id, refusal);
            std::_Exit(0);
        }
    drawPicture(request, picture.get(), path, pixels, socket);
}

} // namespace

QByteArray spareMessage(SpareMessage type, const QByteArray& body)
{
    const auto tag = std::uint32_t(type);
    return QByteArray(reinterpret_cast<const char*>(&tag), sizeof tag) + body;
}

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
    // libemf2svg converts the file's UTF-16 and UTF-32 text with iconv: its conversion modules,
    // loaded on first use, stay loaded while one conversion of each is open (a confined process
    // could not load them).
    static const iconv_t utf16 = ::iconv_open("UTF-8", "UTF-16LE");
    static const iconv_t utf32 = ::iconv_open("UTF-8", "UTF-32LE");
    (void)utf16;
    (void)utf32;
    QPainter again(&image);
    svg.render(&again);
}

Spare forkSpare(const std::vector<int>& closeInSpare, qint64 pixelBytes, const HelperHooks& hooks)
{
    PacketSocketPair pair = makePacketSocketPair();
    if (!pair.first.isOpen())
        return {};
    const pid_t server = currentProcess();
    const pid_t pid = forkProcess();
    if (pid == 0) {
        pair.first.close();
        for (int fd : closeInSpare)
            FileDescriptor(fd).close();
        if (!dieWithParent(server)) // a spare never outlives its server
            std::_Exit(0);
        runSpare(pair.second.get(), pixelBytes, hooks);
    }
    if (pid < 0)
        return {};
    return { pid, std::move(pair.first) };
}

} // namespace vorundel
