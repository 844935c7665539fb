// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/bmp.h"

#include "pictures/jpeg.h"
#include "pictures/picturefile.h"
#include "pictures/qtreader.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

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

// What Qt's reader of the given format says of the picture before reading its pixels.
struct QtHeader {
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    QString error;
    bool isValid() const { return size.isValid() && format != QImage::Format_Invalid; }
};

QtHeader qtHeaderOf(const QByteArray& bytes, const char* format)
{
    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe, format);
    reader.setDecideFormatFromContent(false);
    return { reader.size(), reader.imageFormat(), reader.errorString() };
}

bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

constexpr quint32 kBiJpeg = 4, kBiPng = 5;

// The compression of a bitmap with a Windows info header, else 0. OS/2 2.x headers (64 bytes and
// shorter variants) use the same numbers for other codings (4 is RLE24 there).
quint32 compressionOf(const QByteArray& data)
{
    if (data.size() < fileHeaderSize + 40 || !data.startsWith("BM"))
        return 0;
    switch (qFromLittleEndian<quint32>(data.constData() + fileHeaderSize)) {
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: return qFromLittleEndian<quint32>(data.constData() + fileHeaderSize + 16);
    default: return 0;
    }
}

// A PNG read over a filled picture of its own size, so a stream that ends early leaves the rest
// white (transparent with alpha, index 0 with a palette) on every load.
QImage decodePng(const QByteArray& png, const QString& path, const std::stop_token& stop)
{
    const QtHeader header = qtHeaderOf(png, "png");
    if (!header.isValid())
        return stopped(stop, path, header.error);
    QImage image = allocatePicture(path, header.size, header.format);
    if (isIndexed(header.format))
        image.fill(0);
    else
        image.fill(image.hasAlphaChannel() ? Qt::transparent : Qt::white);
    QString error;
    if (!readWithQtReader(png, "png", image, stop, &error))
        return stopped(stop, path, error);
    return image;
}

// BI_JPEG and BI_PNG: the pixels are a whole JPEG or PNG file, drawn top row first. Qt's BMP
// reader knows neither; the embedded file goes to the reader of its own format, and must be the
// size the bitmap header says, or the page could not be told right from wrong.
QImage decodeEmbedded(const QByteArray& data, quint32 compression, const QString& path, const std::stop_token& stop)
{
    const char* base = data.constData() + fileHeaderSize;
    const QSize declared(qFromLittleEndian<qint32>(base + 4), qFromLittleEndian<qint32>(base + 8));
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data.constData() + 10);
    const quint32 length = qFromLittleEndian<quint32>(base + 20);
    const QString kind = compression == kBiJpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG");
    if (pixelsAt < fileHeaderSize + 40 || pixelsAt >= quint32(data.size()))
        throw pictureError(path, QStringLiteral("the embedded %1 is missing").arg(kind));
    // The image size may be left 0; the stream then runs to the end of the file.
    const qsizetype available = data.size() - qsizetype(pixelsAt);
    const QByteArray stream = data.mid(pixelsAt, length == 0 ? available : std::min<qsizetype>(length, available));
    QImage image = compression == kBiJpeg ? decodeJpeg(stream, path, stop) : decodePng(stream, path, stop);
    if (image.isNull())
        return image; // stopped
    if (image.size() != declared)
        throw pictureError(path,
            QStringLiteral("the embedded %1 is %2 × %3 pixels, the bitmap header says %4 × %5")
                .arg(kind)
                .arg(image.width())
                .arg(image.height())
                .arg(declared.width())
                .arg(declared.height()));
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QImage decodeBmp(const QByteArray& data, const QString& path, std::stop_token stop)
{
    if (!QImageReader::supportedImageFormats().contains("bmp"))
        throw pictureError(path, QStringLiteral("no decoder for bmp pictures is installed"));
    if (const quint32 compression = compressionOf(data); compression == kBiJpeg || compression == kBiPng)
        return decodeEmbedded(data, compression, path, stop);
    const QByteArray bytes = withFullCorePalette(data);
    const QtHeader header = qtHeaderOf(bytes, "bmp");
    const QSize size = header.size;
    const QImage::Format format = header.format;

    QString error;
    if (!header.isValid()) {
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
