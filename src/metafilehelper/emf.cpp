// SPDX-License-Identifier: GPL-3.0-or-later
#include "metafilehelper/emf.h"

#include "pictures/picturefile.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include <emf2svg.h>

// libemf2svg calls FcFini after looking up a font for a symbol-font string, which tears
// fontconfig down under Qt's font database (an assertion inside fontconfig when Qt has drawn
// text before). Defined here, it replaces fontconfig's own for every caller in the program;
// fontconfig then lives until the process ends, as Qt expects.
extern "C" void FcFini(void) { }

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

// True when the header's frame (the picture's place, in 0.01 mm) lies where its device bounds
// would be with the y axis turned over, and not where they are. Diagram tools that draw with y
// running upward write such headers without a record that turns the axis: their own exports,
// and their pictures placed in documents, show the frame's side up.
bool frameIsUpsideDown(const QByteArray& data)
{
    const qint64 deviceHeight = readInt(data, 76), millimetresHeight = readInt(data, 84);
    if (deviceHeight <= 0 || millimetresHeight <= 0)
        return false;
    const double pixelsPerFrameUnit = double(deviceHeight) / (millimetresHeight * 100.0);
    const double frameTop = readInt(data, 28) * pixelsPerFrameUnit;
    const double frameBottom = readInt(data, 36) * pixelsPerFrameUnit;
    const double boundsTop = readInt(data, 12), boundsBottom = readInt(data, 20);
    const double height = frameBottom - frameTop;
    if (height <= 0 || boundsBottom < boundsTop)
        return false;
    const auto overlap = [&](double top, double bottom) {
        return std::max(0.0, std::min(bottom, frameBottom) - std::max(top, frameTop));
    };
    return overlap(boundsTop, boundsBottom) < height / 2 && overlap(-boundsBottom, -boundsTop) > height / 2;
}

// Records whose rectangle GDI puts in order before it draws (or clips), so that its corners may
// come in either order; libemf2svg takes them as they come, and a rectangle whose top lies below
// its bottom on the page draws nothing. Exclude and intersect clip, ellipse, rectangle, round rectangle.
constexpr std::array<quint32, 5> kBoxRecords { 29, 30, 42, 43, 44 };

// Exchanges top and bottom of the rectangle at offset, negated when turning it over the x axis.
void swapTopAndBottom(QByteArray& data, qsizetype offset, bool negate = false)
{
    const auto turned = [negate](qint32 y) {
        return !negate ? y : y == std::numeric_limits<qint32>::min() ? std::numeric_limits<qint32>::max() : -y;
    };
    const qint32 top = readInt(data, offset + 4), bottom = readInt(data, offset + 12);
    qToLittleEndian<qint32>(turned(bottom), data.data() + offset + 4);
    qToLittleEndian<qint32>(turned(top), data.data() + offset + 12);
}

// Calls visit(type, offset, size) for each whole record after the header, up to the end-of-file
// record or the first record that does not fit, while visit returns true.
template <typename Visit> void forEachRecord(const QByteArray& data, qsizetype headerSize, Visit visit)
{
    constexpr quint32 emrEof = 14;
    for (qsizetype at = headerSize; at + 8 <= data.size();) {
        const quint32 type = quint32(readInt(data, at));
        const qint64 size = quint32(readInt(data, at + 4));
        if (size < 8 || size % 4 || at + size > data.size() || !visit(type, at, size) || type == emrEof)
            return;
        at += size;
    }
}

// GDI starts every extent at 1 × 1, libemf2svg its viewport at 0 × 0: an (an)isotropic file that
// sets its window but relies on the default viewport (diagram tools write such files) collapses
// to a point. Such a file gets the default said out loud, right after its header, or, when its
// frame says it is drawn with y running upward, a viewport that turns the y axis (and bounds to
// match, since libemf2svg places the drawing by them).
void addDefaultViewport(QByteArray& data)
{
    constexpr quint32 emrSetViewportExtEx = 11, emrSetMapMode = 17;
    const qsizetype headerSize = readInt(data, 4);
    if (headerSize < kHeaderMinSize || headerSize > data.size() || headerSize % 4)
        return;
    bool scaled = false, hasViewport = false;
    forEachRecord(data, headerSize, [&](quint32 type, qsizetype at, qint64 size) {
        hasViewport = hasViewport || type == emrSetViewportExtEx;
        if (type == emrSetMapMode && size >= 12 && (readInt(data, at + 8) == 7 || readInt(data, at + 8) == 8))
            scaled = true;
        return !hasViewport;
    });
    if (!scaled || hasViewport)
        return;
    const bool upsideDown = frameIsUpsideDown(data);
    QByteArray record(16, '\0');
    qToLittleEndian<quint32>(emrSetViewportExtEx, record.data());
    qToLittleEndian<quint32>(16, record.data() + 4);
    qToLittleEndian<qint32>(1, record.data() + 8);
    qToLittleEndian<qint32>(upsideDown ? -1 : 1, record.data() + 12);
    data.insert(headerSize, record);
    // The header counts the file's bytes and records.
    qToLittleEndian<quint32>(quint32(readInt(data, 48)) + 16, data.data() + 48);
    qToLittleEndian<quint32>(quint32(readInt(data, 52)) + 1, data.data() + 52);
    if (upsideDown) {
        swapTopAndBottom(data, 8, true); // the bounds are device pixels: the new device turns them over
        forEachRecord(data, headerSize, [&](quint32 type, qsizetype at, qint64 size) {
            if (size >= 24 && std::find(kBoxRecords.begin(), kBoxRecords.end(), type) != kBoxRecords.end())
                swapTopAndBottom(data, at + 8);
            return true;
        });
    }
}

} // namespace

QImage decodeEmf(
    const QByteArray& data, const QString& path, const PictureTarget& target, const SvgObserver& beforeDrawing)
{
    // libemf2svg trusts what it is given, so only a real EMF header gets that far.
    if (data.size() < kHeaderMinSize || quint32(readInt(data, 0)) != kEmrHeader
        || quint32(readInt(data, 40)) != kEmfSignature)
        throw pictureError(path, QStringLiteral("invalid metafile"));
    const QSize size = naturalSize(data);
    if (size.isEmpty())
        throw pictureError(path, QStringLiteral("the metafile has no usable size"));

    QByteArray contents = data; // emf2svg takes a non-const buffer
    // libemf2svg converts the header's description only to throw it away, and reads it where the
    // header says without a bound (a heap overflow for a count past the file): it gets none.
    qToLittleEndian<quint32>(0, contents.data() + 60);
    qToLittleEndian<quint32>(0, contents.data() + 64);
    addDefaultViewport(contents);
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

    if (beforeDrawing)
        beforeDrawing(QByteArrayView(svg, qsizetype(svgLength)));
    QSvgRenderer renderer(QByteArray(svg, qsizetype(svgLength)));
    if (!renderer.isValid())
        throw pictureError(path, QStringLiteral("invalid metafile"));

    QImage image = target ? target(size, QImage::Format_RGB32) : allocatePicture(path, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    // A white page shown without a word would read as an empty page of notes.
    if (isAllWhite(image))
        throw pictureError(path, QStringLiteral("the metafile contains no drawing"));
    return image;
}

} // namespace vorundel
