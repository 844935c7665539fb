// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/bmp.h"

#include "pictures/picturefile.h"
#include "pictures/qtreader.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace vorundel {
namespace {

constexpr qsizetype fileHeaderSize = 14;
constexpr qsizetype coreHeaderSize = 12; // OS/2 1.x BITMAPCOREHEADER

// An OS/2 1.x bitmap has no colour count: its palette is whatever lies between the header and
// the pixels, often fewer entries than the depth allows. Qt reads a full palette regardless and
// takes pixels for colours. The palette is padded here with black to its full size.
QByteArray withFullCorePalette(const QByteArray& data)
{
    if (data.size() < fileHeaderSize + coreHeaderSize || !data.startsWith("BM")
        || qFromLittleEndian<quint32>(data.constData() + fileHeaderSize) != coreHeaderSize)
        return data;
    const quint16 depth = qFromLittleEndian<quint16>(data.constData() + fileHeaderSize + 10);
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data.constData() + 10);
    if (depth == 0 || depth > 8 || pixelsAt > quint32(data.size()) || pixelsAt < fileHeaderSize + coreHeaderSize)
        return data;
    const qsizetype paletteAt = fileHeaderSize + coreHeaderSize;
    const qsizetype present = (qsizetype(pixelsAt) - paletteAt) / 3;
    const qsizetype full = qsizetype(1) << depth;
    if (present >= full)
        return data;
    QByteArray out = data.left(paletteAt + present * 3);
    out.append(QByteArray((full - present) * 3, '\0'));
    out.append(data.mid(pixelsAt));
    qToLittleEndian<quint32>(quint32(paletteAt + full * 3), out.data() + 10);
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + 2);
    return out;
}

// A read that failed: null after a stop request (nobody wants the picture), else Qt's reason.
QImage stopped(const std::stop_token& stop, const QString& path, const QString& error)
{
    if (stop.stop_requested())
        return {};
    throw pictureError(path, error);
}

bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

} // namespace

QImage decodeBmp(const QByteArray& data, const QString& path, std::stop_token stop)
{
    if (!QImageReader::supportedImageFormats().contains("bmp"))
        throw pictureError(path, QStringLiteral("no decoder for bmp pictures is installed"));
    const QByteArray bytes = withFullCorePalette(data);
    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader header(&probe, "bmp");
    header.setDecideFormatFromContent(false);
    const QSize size = header.size();
    const QImage::Format format = header.imageFormat();

    QString error;
    if (!size.isValid() || format == QImage::Format_Invalid) {
        QImage image;
        if (!readWithQtReader(bytes, "bmp", image, stop, &error))
            return stopped(stop, path, error);
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }

    if (!isIndexed(format)) {
        QImage image = allocatePicture(path, size, format);
        image.fill(image.hasAlphaChannel() ? Qt::transparent : Qt::white);
        if (!readWithQtReader(bytes, "bmp", image, stop, &error))
            return stopped(stop, path, error);
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }

    // A palette index cannot be filled with "white": the palette comes with the file. Two reads,
    // over index 0 and over the highest index, tell the pixels the file wrote from those it did not.
    QImage low = allocatePicture(path, size, format);
    QImage high = allocatePicture(path, size, format);
    low.fill(0);
    high.fill(format == QImage::Format_Indexed8 ? 255 : 1);
    if (!readWithQtReader(bytes, "bmp", low, stop, &error) || !readWithQtReader(bytes, "bmp", high, stop, &error))
        return stopped(stop, path, error);
    const bool alpha = low.hasAlphaChannel();
    // Qt converts an index past the palette to black.
    QImage image = low.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb unwritten = alpha ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            if (low.pixelIndex(x, y) != high.pixelIndex(x, y))
                line[x] = unwritten;
    }
    return image;
}

} // namespace vorundel
