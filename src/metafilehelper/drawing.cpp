// SPDX-License-Identifier: GPL-3.0-or-later
#include "metafilehelper/drawing.h"

#include "metafilehelper/emf.h"
#include "metafilehelper/sanitizer.h"
#include "metafilehelper/textruns.h"
#include "metafilehelper/wmf.h"
#include "pictures/picturefile.h"
#include "platform/packetsocket.h"
#include "platform/resourcelimits.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

namespace vorundel {

namespace {

using namespace metafileprotocol;

void sendReply(const Reply& reply, const QByteArray& text = {}, int fd = -1)
{
    const QByteArray message
        = QByteArray(reinterpret_cast<const char*>(&reply), sizeof reply) + text.left(kMostReplyText);
    sendPacket(kSocketFd, message.constData(), std::size_t(message.size()), fd);
}

} // namespace

void refusePicture(std::uint64_t request, const QString& message)
{
    sendReply({ ReplyType::refused, 0, request, 0, 0, 0, 0 }, message.toUtf8());
}

void drawPicture(const Request& request, int picture, const QString& path, PixelBuffer& pixels, int server)
{
    // Counted from now: the warming-up this process did before is not the picture's.
    if (request.cpuSeconds > 0)
        limitProcessorTimeFromNow(request.cpuSeconds);
    // AddressSanitizer reserves terabytes of address space for itself; its builds go without.
    if (request.addressSpaceBytes > 0 && !kAddressSanitizer)
        limitAddressSpace(request.addressSpaceBytes);
    Reply reply {};
    reply.request = request.id;
    try {
        if (picture < 0)
            throw pictureError(path, QStringLiteral("the metafile decoder was given no file"));
        const QByteArray data = readPictureFile(picture, path);
        const PictureTarget target
            = [&](QSize size, QImage::Format format) { return pixels.imageFor(path, size, format); };
        // Told before QtSvg reads the SVG: the next process has this picture's parse and paint to
        // draw them in. Never waited for: a full socket loses the runs, not the picture.
        const SvgObserver tell = [server](QByteArrayView svg) {
            const std::vector<TextRun> runs = textRunsOfSvg(svg);
            if (runs.empty())
                return;
            const QByteArray message = encodeTextRuns(runs);
            sendPacket(server, message.constData(), std::size_t(message.size()), -1, Blocking::dontWait);
        };
        QImage image = request.kind == 0 ? decodeWmf(data, path, target) : decodeEmf(data, path, target, tell);
        reply = { ReplyType::picture, 0, request.id, image.width(), image.height(), int(image.format()),
            int(image.bytesPerLine()) };
        if (!pixels.finish(image))
            throw pictureError(path, systemErrorText(errno));
        sendReply(reply, {}, pixels.fd());
    } catch (const Error& e) {
        reply.type = ReplyType::refused;
        sendReply(reply, e.message().toUtf8());
    } catch (const std::bad_alloc&) {
        reply.type = ReplyType::refused;
        sendReply(reply,
            pictureError(path, QStringLiteral("drawing the metafile needs more memory than it may use"))
                .message()
                .toUtf8());
    }
    // No destructors: they belong to the serving process, whose copy this is.
    std::_Exit(0);
}

} // namespace vorundel
