// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/emf.h"

#include "pictures/picturefile.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <emf2svg.h>

namespace vorundel {
namespace {

constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"
constexpr qsizetype kHeaderMinSize = 88;
constexpr double kFrameUnitsPerInch = 2540.0; // rclFrame is in 0.01 mm

qint32 readInt(const QByteArray& data, qsizetype offset)
{
    return qFromLittleEndian<qint32>(data.constData() + offset);
}

// Natural size from the header: the frame (the picture's physical size), else the device bounds.
QSize naturalSize(const QByteArray& data)
{
    const qint64 frameWidth = qint64(readInt(data, 32)) - readInt(data, 24);
    const qint64 frameHeight = qint64(readInt(data, 36)) - readInt(data, 28);
    if (frameWidth > 0 && frameHeight > 0) {
        const double width = std::round(frameWidth * kMetafilePixelsPerInch / kFrameUnitsPerInch);
        const double height = std::round(frameHeight * kMetafilePixelsPerInch / kFrameUnitsPerInch);
        if (width > kMaxPictureSide || height > kMaxPictureSide)
            return {};
        return QSize(int(width), int(height));
    }
    // Bounds are inclusive device pixels.
    const qint64 boundsWidth = qint64(readInt(data, 16)) - readInt(data, 8) + 1;
    const qint64 boundsHeight = qint64(readInt(data, 20)) - readInt(data, 12) + 1;
    if (boundsWidth > 0 && boundsHeight > 0 && boundsWidth <= kMaxPictureSide && boundsHeight <= kMaxPictureSide)
        return QSize(int(boundsWidth), int(boundsHeight));
    return {};
}

} // namespace

QImage decodeEmf(const QByteArray& data, const QString& path)
{
    // libemf2svg trusts what it is given, so only a real EMF header gets that far.
    if (data.size() < kHeaderMinSize || quint32(readInt(data, 0)) != kEmrHeader
        || quint32(readInt(data, 40)) != kEmfSignature)
        throw pictureError(path, QStringLiteral("invalid metafile"));
    const QSize size = naturalSize(data);
    if (size.isEmpty())
        throw pictureError(path, QStringLiteral("the metafile has no usable size"));

    QByteArray contents = data; // emf2svg takes a non-const buffer
    generatorOptions options {};
    // No namespace prefix: libemf2svg never frees the prefix string it builds from one.
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char* svg = nullptr;
    size_t svgLength = 0;
    const int ok = emf2svg(contents.data(), size_t(contents.size()), &svg, &svgLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> svgOwner(svg, &std::free);
    if (!ok || !svg || svgLength == 0)
        throw pictureError(path, QStringLiteral("invalid metafile"));

    QSvgRenderer renderer(QByteArray(svg, qsizetype(svgLength)));
    if (!renderer.isValid())
        throw pictureError(path, QStringLiteral("invalid metafile"));

    QImage image = allocatePicture(path, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

} // namespace vorundel
