// SPDX-License-Identifier: GPL-3.0-or-later
#include "metafilehelper/wmf.h"

#include "metafilehelper/wmfrecords.h"
#include "pictures/picturefile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>

namespace vorundel {
namespace {

constexpr double kPointsPerInch = 72.0; // libwmf's device unit for placeable files
// SETMAPMODE 1 to 6 fix the size of a unit; from 7 on (isotropic, anisotropic, and libwmf's own
// mode for placeable files that set none) the window is mapped onto the frame.
constexpr unsigned kMapIsotropic = 7;
// Text is squeezed or widened with an unequal mapping up to this factor.
constexpr double kMaxTextStretch = 8.0;

// Where device coordinates land in the image, and the image's natural size.
struct Placement {
    bool placeable = false;
    QSize size;
    QPointF origin; // device coordinate of pixel (0, 0)
    double scaleX = 1;
    double scaleY = 1;
};

// What our libwmf device draws on; API->device_data holds a pointer to it while playing.
struct WmfCanvas {
    QImage* image;
    QPainter* painter;
    Placement place;
    double scaleX; // device unit -> pixel, for the record being drawn
    double scaleY;
    // Logical units a pixel across over those down, for the record being drawn: text is as much
    // narrower or wider as the window's mapping makes it.
    double textStretch = 1;
    // Where wmf_scan found the drawing (device units), and the move in pixels that brings a
    // drawing running past the frame inside it, worked out at the first record.
    QRectF drawn;
    std::optional<QPointF> shift;
    // Every bitmap libwmf read and has not freed, with the size it was read at. A brush keeps a
    // copy of its bitmap's pointer, which outlives the bitmap when the brush is deleted while
    // selected or was never given one; only a pointer found here is ever read.
    std::unordered_map<const void*, QSize> bitmaps;
    bool damagedBitmap = false; // a bitmap record libwmf could not read (cut short, bad header)
};

WmfCanvas* canvasOf(wmfAPI* api)
{
    return api->device_data ? *static_cast<WmfCanvas**>(api->device_data) : nullptr;
}

QColor colorOf(const wmfRGB& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QPointF pointOf(const wmfD_Coord& c)
{
    return QPointF(c.x, c.y);
}

QRectF rectOf(const wmfD_Coord& tl, const wmfD_Coord& br)
{
    return QRectF(pointOf(tl), pointOf(br)).normalized();
}

// A libwmf bitmap (rows counted from the bottom, as in a DIB) cut to the given part; null when
// the bitmap is not one libwmf holds or the part lies outside it.
QImage imageOfBitmap(
    const WmfCanvas& canvas, wmfAPI* api, wmfBMP* bmp, unsigned x0, unsigned y0, unsigned w, unsigned h)
{
    const auto known = canvas.bitmaps.find(bmp->data);
    if (!bmp->data || known == canvas.bitmaps.end() || w == 0 || h == 0)
        return {};
    const QSize size = known->second;
    if (bmp->width != unsigned(size.width()) || bmp->height != unsigned(size.height()) || x0 >= bmp->width
        || y0 >= bmp->height || w > bmp->width - x0 || h > bmp->height - y0)
        return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (unsigned row = 0; row < h; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(row)));
        const unsigned y = y0 + (h - 1 - row);
        for (unsigned x = 0; x < w; ++x) {
            wmfRGB rgb {};
            const int opacity = wmf_ipa_bmp_color(api, bmp, &rgb, x0 + x, y);
            line[x] = qRgba(rgb.r, rgb.g, rgb.b, opacity < 0 ? 0 : 255);
        }
    }
    return image;
}

QPen penOf(const WmfCanvas& canvas, const wmfDC* dc)
{
    const wmfPen* pen = dc->pen;
    const unsigned style = pen->lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL)
        return Qt::NoPen;
    QPen qpen(colorOf(pen->lopnColor));
    // Windows never draws a line thinner than one pixel.
    if (pen->width * canvas.scaleX < 1.0) {
        qpen.setCosmetic(true);
        qpen.setWidthF(1.0);
    } else {
        qpen.setWidthF(pen->width);
    }
    switch (style) {
    case PS_DASH: qpen.setStyle(Qt::DashLine); break;
    case PS_DOT:
    case PS_ALTERNATE: qpen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: qpen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: qpen.setStyle(Qt::DashDotDotLine); break;
    default: qpen.setStyle(Qt::SolidLine); break;
    }
    switch (pen->lopnStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: qpen.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: qpen.setCapStyle(Qt::FlatCap); break;
    default: qpen.setCapStyle(Qt::RoundCap); break;
    }
    switch (pen->lopnStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: qpen.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: qpen.setJoinStyle(Qt::MiterJoin); break;
    default: qpen.setJoinStyle(Qt::RoundJoin); break;
    }
    return qpen;
}

QBrush brushOf(const WmfCanvas& canvas, wmfAPI* api, const wmfDC* dc)
{
    wmfBrush* brush = dc->brush;
    QBrush qbrush;
    switch (brush->lbStyle) {
    case BS_NULL: return Qt::NoBrush;
    case BS_HATCHED: {
        Qt::BrushStyle style = Qt::CrossPattern;
        switch (brush->lbHatch) {
        case HS_HORIZONTAL: style = Qt::HorPattern; break;
        case HS_VERTICAL: style = Qt::VerPattern; break;
        case HS_FDIAGONAL: style = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: style = Qt::BDiagPattern; break;
        case HS_DIAGCROSS: style = Qt::DiagCrossPattern; break;
        default: break;
        }
        qbrush = QBrush(colorOf(brush->lbColor), style);
        break;
    }
    case BS_DIBPATTERN: {
        // libwmf gives a bitmap only to the brushes of DIBCREATEPATTERNBRUSH, and marks them so.
        const QImage tile = imageOfBitmap(canvas, api, &brush->bmp, 0, 0, brush->bmp.width, brush->bmp.height);
        qbrush = tile.isNull() ? QBrush(colorOf(brush->lbColor)) : QBrush(tile);
        break;
    }
    case BS_PATTERN:
    case BS_DIBPATTERNPT:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN8X8:
        // CREATEBRUSHINDIRECT cannot carry a bitmap: whatever the record says, there is none.
        return QBrush(colorOf(brush->lbColor));
    default: return QBrush(colorOf(brush->lbColor));
    }
    // Hatches and patterns repeat in device pixels, not in metafile units.
    qbrush.setTransform(QTransform::fromScale(1.0 / canvas.scaleX, 1.0 / canvas.scaleY));
    return qbrush;
}

// Sets the painter up for a shape in dc's pen, brush, mix mode and background; false when the
// mix mode leaves the destination alone.
bool prepare(WmfCanvas& canvas, wmfAPI* api, const wmfDC* dc, bool fill, bool stroke)
{
    QPainter& p = *canvas.painter;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (dc->ROPmode) {
    case R2_NOP: return false;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    default: break;
    }
    p.setCompositionMode(mode);
    p.setPen(stroke ? penOf(canvas, dc) : QPen(Qt::NoPen));
    p.setBrush(fill ? brushOf(canvas, api, dc) : QBrush(Qt::NoBrush));
    p.setBackgroundMode(dc->bgmode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(colorOf(dc->bgcolor));
    return true;
}

Qt::FillRule fillRuleOf(const wmfDC* dc)
{
    return dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

// Angle of a point on the ellipse in QPainterPath's terms (counter-clockwise, y down).
double ellipseAngle(const QRectF& r, const wmfD_Coord& pt)
{
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    return std::atan2(-(pt.y - c.y()) / ry, (pt.x - c.x()) / rx) * 180.0 / std::numbers::pi;
}

enum class ArcKind { open, chord, pie };

void drawArcShape(WmfCanvas& canvas, wmfAPI* api, wmfDrawArc_t* arc, ArcKind kind)
{
    if (!prepare(canvas, api, arc->dc, kind != ArcKind::open, true))
        return;
    const QRectF r = rectOf(arc->TL, arc->BR);
    const double start = ellipseAngle(r, arc->start);
    double sweep = ellipseAngle(r, arc->end) - start;
    // Windows draws counter-clockwise from start to end; equal points make a full turn.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == ArcKind::pie)
        path.moveTo(r.center());
    else
        path.arcMoveTo(r, start);
    path.arcTo(r, start, sweep);
    if (kind != ArcKind::open)
        path.closeSubpath();
    canvas.painter->drawPath(path);
}

void drawPie(WmfCanvas& c, wmfAPI* api, wmfDrawArc_t* a)
{
    drawArcShape(c, api, a, ArcKind::pie);
}
void drawChord(WmfCanvas& c, wmfAPI* api, wmfDrawArc_t* a)
{
    drawArcShape(c, api, a, ArcKind::chord);
}
void drawArc(WmfCanvas& c, wmfAPI* api, wmfDrawArc_t* a)
{
    drawArcShape(c, api, a, ArcKind::open);
}

void drawEllipse(WmfCanvas& canvas, wmfAPI* api, wmfDrawArc_t* arc)
{
    if (prepare(canvas, api, arc->dc, true, true))
        canvas.painter->drawEllipse(rectOf(arc->TL, arc->BR));
}

void drawLine(WmfCanvas& canvas, wmfAPI* api, wmfDrawLine_t* line)
{
    if (prepare(canvas, api, line->dc, false, true))
        canvas.painter->drawLine(pointOf(line->from), pointOf(line->to));
}

QPolygonF polygonOf(const wmfD_Coord* pts, unsigned count)
{
    QPolygonF polygon;
    polygon.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        polygon.append(pointOf(pts[i]));
    return polygon;
}

void drawPolyLine(WmfCanvas& canvas, wmfAPI* api, wmfPolyLine_t* poly)
{
    if (poly->count >= 2 && prepare(canvas, api, poly->dc, false, true))
        canvas.painter->drawPolyline(polygonOf(poly->pt, poly->count));
}

void drawPolygon(WmfCanvas& canvas, wmfAPI* api, wmfPolyLine_t* poly)
{
    if (poly->count >= 2 && prepare(canvas, api, poly->dc, true, true))
        canvas.painter->drawPolygon(polygonOf(poly->pt, poly->count), fillRuleOf(poly->dc));
}

void drawPolyPolygon(WmfCanvas& canvas, wmfAPI* api, wmfPolyPoly_t* poly)
{
    if (!prepare(canvas, api, poly->dc, true, true))
        return;
    QPainterPath path;
    path.setFillRule(fillRuleOf(poly->dc));
    for (unsigned i = 0; i < poly->npoly; ++i) {
        if (!poly->pt[i] || poly->count[i] < 2)
            continue;
        path.addPolygon(polygonOf(poly->pt[i], poly->count[i]));
        path.closeSubpath();
    }
    canvas.painter->drawPath(path);
}

void drawRectangle(WmfCanvas& canvas, wmfAPI* api, wmfDrawRectangle_t* rect)
{
    if (!prepare(canvas, api, rect->dc, true, true))
        return;
    const QRectF r = rectOf(rect->TL, rect->BR);
    if (rect->width > 0 || rect->height > 0)
        canvas.painter->drawRoundedRect(r, rect->width / 2, rect->height / 2);
    else
        canvas.painter->drawRect(r);
}

void drawPixel(WmfCanvas& canvas, wmfAPI*, wmfDrawPixel_t* pixel)
{
    canvas.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.painter->fillRect(
        QRectF(pointOf(pixel->pt), QSizeF(pixel->pixel_width, pixel->pixel_height)), colorOf(pixel->color));
}

// FloodFill and ExtFloodFill work on pixels already drawn, so they read the image itself.
void flood(WmfCanvas& canvas, wmfAPI*, wmfFlood_t* flood)
{
    const QImage& image = *canvas.image;
    const QPoint start = canvas.painter->transform().map(pointOf(flood->pt)).toPoint();
    if (!image.rect().contains(start))
        return;
    const QRgb target = qRgb(flood->color.r, flood->color.g, flood->color.b);
    const bool surface = flood->type == FLOODFILLSURFACE; // else fill up to a border colour
    const int w = image.width(), h = image.height();
    auto inside = [&](int x, int y) {
        const QRgb px = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] | 0xff000000u;
        return surface ? px == target : px != target;
    };
    if (!inside(start.x(), start.y()))
        return;
    std::vector<bool> seen(size_t(w) * size_t(h), false);
    std::vector<QPoint> todo { start };
    QPainterPath area;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        int x0 = p.x(), x1 = p.x();
        const int y = p.y();
        if (seen[size_t(y) * w + x0])
            continue;
        while (x0 > 0 && !seen[size_t(y) * w + x0 - 1] && inside(x0 - 1, y))
            --x0;
        while (x1 < w - 1 && !seen[size_t(y) * w + x1 + 1] && inside(x1 + 1, y))
            ++x1;
        for (int x = x0; x <= x1; ++x) {
            seen[size_t(y) * w + x] = true;
            for (int ny : { y - 1, y + 1 })
                if (ny >= 0 && ny < h && !seen[size_t(ny) * w + x] && inside(x, ny))
                    todo.emplace_back(x, ny);
        }
        area.addRect(x0, y, x1 - x0 + 1, 1);
    }
    QPainter& p = *canvas.painter;
    p.save();
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillPath(area.simplified(), QBrush(colorOf(flood->dc->brush->lbColor)));
    p.restore();
}

void drawRop(WmfCanvas& canvas, wmfAPI* api, wmfROP_Draw_t* rop)
{
    QPainter& p = *canvas.painter;
    const QRectF r = rectOf(rop->TL, rop->BR);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    switch (rop->ROP) {
    case BLACKNESS: p.fillRect(r, Qt::black); break;
    case WHITENESS: p.fillRect(r, Qt::white); break;
    case DSTINVERT:
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(r, Qt::black);
        break;
    case PATINVERT:
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(r, brushOf(canvas, api, rop->dc));
        break;
    default: p.fillRect(r, brushOf(canvas, api, rop->dc)); break;
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void drawBitmap(WmfCanvas& canvas, wmfAPI* api, wmfBMP_Draw_t* draw)
{
    const QImage part = imageOfBitmap(canvas, api, &draw->bmp, draw->crop.x, draw->crop.y, draw->crop.w, draw->crop.h);
    if (part.isNull())
        return;
    QPainter& p = *canvas.painter;
    switch (draw->type) {
    case SRCAND: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCINVERT: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case NOTSRCCOPY: p.setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
    const QSizeF size(draw->crop.w * draw->pixel_width, draw->crop.h * draw->pixel_height);
    p.drawImage(QRectF(pointOf(draw->pt), size), part);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QString textOf(const char* str)
{
    // Metafile text is in the ANSI code page; Latin-1 when the converter lacks it.
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(str);
    return decoder.decode(QByteArrayView(str));
}

// The face a metafile font is drawn in, pixelSize pixels high.
QFont qtFontOf(const wmfFont* font, int pixelSize)
{
    QFont qfont(font && font->lfFaceName ? QString::fromLatin1(font->lfFaceName) : QStringLiteral("Sans"));
    qfont.setPixelSize(std::max(1, pixelSize));
    if (font) {
        qfont.setItalic(font->lfItalic);
        qfont.setUnderline(font->lfUnderline);
        qfont.setStrikeOut(font->lfStrikeOut);
        if (font->lfWeight > 0)
            qfont.setWeight(QFont::Weight(std::clamp(int(font->lfWeight), 1, 1000)));
    }
    return qfont;
}

// libwmf places text (centred, right-aligned) and sizes its background box by the width of the
// string in a font of height 1; its own guess comes from the PostScript fonts it maps the names
// to, wider or narrower than the faces the text is drawn in, so by it centred titles run off the
// page and boxes cover their neighbours. The width here is that of the face drawn.
float qtStringWidth(wmfAPI*, wmfFont* font, char* str)
{
    if (!str)
        return 0;
    constexpr int kPixels = 256;
    const QFontMetricsF metrics(qtFontOf(font, kPixels));
    return float(metrics.horizontalAdvance(textOf(str)) / kPixels);
}

// Where the string and its background box lie. libwmf multiplies the string's width by the font
// height in device units of the y axis and lays the result along x: where the window maps onto
// its device space with unequal scales (an 11 x 8.5 inch page onto 1024 x 1024), centred and
// right-aligned text is placed off its point and the box covers what lies beside it. And it
// centres right-aligned text on its point (it tests TA_CENTER's bits, which hold TA_RIGHT's).
// Both are placed along the baseline from the alignment point, at the width the text is drawn in.
struct TextPlace {
    QPointF start;
    QPolygonF box;
};

TextPlace textPlaceOf(const WmfCanvas& canvas, const wmfDrawText_t* text, double drawnWidth)
{
    const QPointF tl = pointOf(text->bbox.TL), tr = pointOf(text->bbox.TR), bl = pointOf(text->bbox.BL);
    const QPointF along = tr - tl;
    double k = drawnWidth / std::hypot(along.x() * canvas.scaleX, along.y() * canvas.scaleY);
    if (!std::isfinite(k) || k <= 0)
        k = 1;
    const int horizontal = text->dc->textalign & (TA_CENTER | TA_RIGHT);
    // The part of the box left of the point: as libwmf placed it, and as GDI places it.
    const double placed = horizontal != 0 ? 0.5 : 0.0;
    const double wanted = horizontal == TA_CENTER ? 0.5 : horizontal == TA_RIGHT ? 1.0 : 0.0;
    const QPointF shift = (placed - wanted * k) * along;
    const QPointF left = tl + shift, lower = bl + shift;
    return { pointOf(text->pt) + shift, QPolygonF { left, left + k * along, lower + k * along, lower } };
}

void drawText(WmfCanvas& canvas, wmfAPI*, wmfDrawText_t* text)
{
    if (!text->str)
        return;
    QPainter& p = *canvas.painter;
    const wmfDC* dc = text->dc;
    const wmfFont* font = dc->font;
    const QFont qfont = qtFontOf(font, int(std::lround(text->font_height * canvas.scaleY)));
    const QString string = textOf(text->str);
    const TextPlace place
        = textPlaceOf(canvas, text, QFontMetricsF(qfont).horizontalAdvance(string) * canvas.textStretch);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (text->flags & ETO_OPAQUE)
        p.fillRect(rectOf(text->TL, text->BR), colorOf(dc->bgcolor));
    if (text->flags & ETO_CLIPPED)
        p.setClipRect(rectOf(text->TL, text->BR), Qt::IntersectClip);
    if (dc->bgmode == OPAQUE) {
        p.setPen(Qt::NoPen);
        p.setBrush(colorOf(dc->bgcolor));
        p.drawPolygon(place.box);
    }

    // Text is laid out in pixels so the font size is not rounded in metafile units.
    const QPointF at = p.transform().map(place.start);
    p.resetTransform();
    p.translate(at);
    // GDI scales a font with the mapping on both axes: where the window maps onto the frame
    // with unequal scales, the glyphs are as much narrower or wider as the record positions are.
    p.scale(canvas.textStretch, 1);
    if (font && font->lfEscapement)
        p.rotate(-font->lfEscapement / 10.0); // tenths of a degree, counter-clockwise
    p.setFont(qfont);
    p.setPen(colorOf(dc->textcolor));
    // QPainter fills behind text in its opaque mode, which the last shape left set (for its
    // hatches); the background box, when the mode asks for one, is drawn above.
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(QPointF(0, 0), string);
    p.restore();
}

QPainterPath rectsPath(const wmfPolyRectangle_t* rects)
{
    QPainterPath path;
    for (unsigned i = 0; i < rects->count; ++i)
        path.addRect(rectOf(rects->TL[i], rects->BR[i]));
    return path;
}

void regionPaint(WmfCanvas& canvas, wmfAPI* api, wmfPolyRectangle_t* rects)
{
    if (prepare(canvas, api, rects->dc, true, false))
        canvas.painter->fillPath(rectsPath(rects), canvas.painter->brush());
}

void regionFrame(WmfCanvas& canvas, wmfAPI* api, wmfPolyRectangle_t* rects)
{
    if (!prepare(canvas, api, rects->dc, true, false))
        return;
    const QPainterPath outer = rectsPath(rects);
    QPainterPath inner;
    for (unsigned i = 0; i < rects->count; ++i)
        inner.addRect(
            rectOf(rects->TL[i], rects->BR[i]).adjusted(rects->width, rects->height, -rects->width, -rects->height));
    canvas.painter->fillPath(outer.subtracted(inner), canvas.painter->brush());
}

void regionClip(WmfCanvas& canvas, wmfAPI*, wmfPolyRectangle_t* rects)
{
    if (rects->count == 0)
        canvas.painter->setClipping(false);
    else
        canvas.painter->setClipPath(rectsPath(rects), Qt::ReplaceClip);
}

// A drawing that runs past the frame on one side while it would fit inside was written with a
// window origin off by that much (a converter dropped it): it is moved into the middle of the
// frame along that axis. One that does not fit, or lies inside, stays where it is.
QPointF shiftIntoFrame(const QRectF& drawing, QSize frame)
{
    constexpr double tolerance = 1.0; // a pixel of a pen's width or of rounding is no fault
    const auto along = [&](double low, double high, double length) {
        const bool past = low < -tolerance || high > length + tolerance;
        if (!past || high - low > length || !std::isfinite(low) || !std::isfinite(high))
            return 0.0;
        return (length - (high - low)) / 2 - low;
    };
    if (drawing.isEmpty())
        return {};
    return { along(drawing.left(), drawing.right(), frame.width()),
        along(drawing.top(), drawing.bottom(), frame.height()) };
}

// In the (an)isotropic modes libwmf maps the metafile's window onto a viewport of its own
// (1024 units square unless the file sets one), and without a mapping mode it takes a unit for
// a point; neither is the placeable header's box. A player maps the window onto the picture's
// frame, so each record is placed by the window in force when it was drawn.
void placeRecord(WmfCanvas& canvas, const wmfDC* dc)
{
    const Placement& place = canvas.place;
    double sx = place.scaleX, sy = place.scaleY, stretch = 1;
    QPointF origin = place.origin;
    if (place.placeable && dc && dc->map_mode >= kMapIsotropic && dc->Window.width != 0 && dc->Window.height != 0
        && dc->pixel_width != 0 && dc->pixel_height != 0) {
        // device = (logical - window origin) * pixel_width, so pixel = device * frame / (pixel_width * window).
        sx = place.size.width() / (dc->pixel_width * dc->Window.width);
        sy = place.size.height() / (dc->pixel_height * dc->Window.height);
        origin = {};
        stretch = std::abs(
            (double(place.size.width()) / dc->Window.width) / (double(place.size.height()) / dc->Window.height));
        // Qt caches glyphs by the area they cover, so a glyph squeezed thin enough to be cached
        // at a huge height has a cache bitmap it cannot allocate (and then reads as if it had).
        stretch = std::clamp(stretch, 1.0 / kMaxTextStretch, kMaxTextStretch);
    }
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0)
        sx = place.scaleX, sy = place.scaleY, origin = place.origin, stretch = 1;
    canvas.scaleX = sx;
    canvas.scaleY = sy;
    canvas.textStretch = std::isfinite(stretch) && stretch > 0 ? stretch : 1.0;
    const QTransform toPixels(sx, 0, 0, sy, -origin.x() * sx, -origin.y() * sy);
    if (!canvas.shift)
        canvas.shift = shiftIntoFrame(toPixels.mapRect(canvas.drawn), place.size);
    canvas.painter->setTransform(toPixels * QTransform::fromTranslate(canvas.shift->x(), canvas.shift->y()));
}

// C callbacks must not let an exception (bad_alloc) unwind through libwmf.
template <typename Arg, void (*Draw)(WmfCanvas&, wmfAPI*, Arg*)> void guarded(wmfAPI* api, Arg* arg) noexcept
{
    WmfCanvas* canvas = canvasOf(api);
    if (!canvas)
        return;
    try {
        placeRecord(*canvas, arg->dc);
        Draw(*canvas, api, arg);
    } catch (...) {
        api->err = wmf_E_DeviceError;
    }
}

// libwmf's own bitmap reader, with every bitmap it hands out recorded for imageOfBitmap.
void readBitmap(wmfAPI* api, wmfBMP_Read_t* read) noexcept
{
    read->bmp.data = nullptr;
    if (isReadableDib(read->buffer, read->length, read->width, read->height))
        wmf_ipa_bmp_read(api, read);
    WmfCanvas* canvas = canvasOf(api);
    if (!canvas)
        return;
    try {
        if (read->bmp.data)
            canvas->bitmaps[read->bmp.data] = QSize(read->bmp.width, read->bmp.height);
        else
            canvas->damagedBitmap = true;
    } catch (...) {
        api->err = wmf_E_DeviceError;
    }
}

void freeBitmap(wmfAPI* api, wmfBMP* bmp) noexcept
{
    if (WmfCanvas* canvas = canvasOf(api))
        canvas->bitmaps.erase(bmp->data);
    wmf_ipa_bmp_free(api, bmp);
}

void noDeviceStep(wmfAPI*) { }
void noUserData(wmfAPI*, wmfUserData_t*) { }

// libwmf's WMF_OPT_FUNCTION hook: fills in the device table and makes room for the canvas pointer.
void installQtDevice(wmfAPI* api)
{
    *static_cast<wmfFunctionReference*>(api->function_reference) = wmfFunctionReference {
        .device_open = noDeviceStep,
        .device_close = noDeviceStep,
        .device_begin = noDeviceStep,
        .device_end = noDeviceStep,
        .flood_interior = guarded<wmfFlood_t, flood>,
        .flood_exterior = guarded<wmfFlood_t, flood>,
        .draw_pixel = guarded<wmfDrawPixel_t, drawPixel>,
        .draw_pie = guarded<wmfDrawArc_t, drawPie>,
        .draw_chord = guarded<wmfDrawArc_t, drawChord>,
        .draw_arc = guarded<wmfDrawArc_t, drawArc>,
        .draw_ellipse = guarded<wmfDrawArc_t, drawEllipse>,
        .draw_line = guarded<wmfDrawLine_t, drawLine>,
        .poly_line = guarded<wmfPolyLine_t, drawPolyLine>,
        .draw_polygon = guarded<wmfPolyLine_t, drawPolygon>,
        .draw_polypolygon = guarded<wmfPolyPoly_t, drawPolyPolygon>,
        .draw_rectangle = guarded<wmfDrawRectangle_t, drawRectangle>,
        .rop_draw = guarded<wmfROP_Draw_t, drawRop>,
        .bmp_draw = guarded<wmfBMP_Draw_t, drawBitmap>,
        .bmp_read = readBitmap,
        .bmp_free = freeBitmap,
        .draw_text = guarded<wmfDrawText_t, drawText>,
        .udata_init = noUserData,
        .udata_copy = noUserData,
        .udata_set = noUserData,
        .udata_free = noUserData,
        .region_frame = guarded<wmfPolyRectangle_t, regionFrame>,
        .region_paint = guarded<wmfPolyRectangle_t, regionPaint>,
        .region_clip = guarded<wmfPolyRectangle_t, regionClip>,
    };

    api->device_data = wmf_malloc(api, sizeof(WmfCanvas*));
    if (api->err == wmf_E_None)
        *static_cast<WmfCanvas**>(api->device_data) = nullptr;
}

Placement placementOf(wmfAPI* api, const wmfD_Rect& drawn)
{
    Placement place;
    const QRectF drawnRect = rectOf(drawn.TL, drawn.BR);
    if (api->File && api->File->placeable && api->File->pmh && api->File->pmh->Inch > 0) {
        const wmfPlaceableMetaHeader& pmh = *api->File->pmh;
        const double inch = pmh.Inch;
        const double width = std::round(std::abs(double(pmh.Right) - pmh.Left) * kMetafilePixelsPerInch / inch);
        const double height = std::round(std::abs(double(pmh.Bottom) - pmh.Top) * kMetafilePixelsPerInch / inch);
        if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
            return {};
        place.size = QSize(int(width), int(height));
        place.placeable = true;
        place.scaleX = place.scaleY = kMetafilePixelsPerInch / kPointsPerInch;
        // libwmf measures from the window origin, which placeable files normally put at the
        // box's corner; when the drawing lies elsewhere, fall back to where it was drawn.
        const QRectF box(0, 0, width / place.scaleX, height / place.scaleY);
        if (!drawnRect.isEmpty() && !box.intersects(drawnRect))
            place.origin = drawnRect.topLeft();
        return place;
    }
    unsigned width = 0, height = 0;
    if (wmf_display_size(api, &width, &height, kMetafilePixelsPerInch, kMetafilePixelsPerInch) != wmf_E_None
        || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide || drawnRect.isEmpty())
        return {};
    place.size = QSize(int(width), int(height));
    place.origin = drawnRect.topLeft();
    place.scaleX = width / drawnRect.width();
    place.scaleY = height / drawnRect.height();
    return place;
}

} // namespace

QImage decodeWmf(const QByteArray& data, const QString& path, const PictureTarget& target)
{
    QByteArray bytes = data; // libwmf reads from a non-const buffer; it must outlive the API
    capLargestRecord(bytes);
    keepSelectedObjects(bytes);
    wmfAPI_Options options {};
    options.function = installQtDevice;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api)
        throw pictureError(path, QStringLiteral("the metafile library could not start"));
    struct Destroy {
        wmfAPI* api;
        ~Destroy() { wmf_api_destroy(api); }
    } destroy { api };
    if (auto* fonts = static_cast<wmfFontData*>(api->font_data))
        fonts->stringwidth = qtStringWidth;

    const auto invalid = [&] { return pictureError(path, QStringLiteral("invalid metafile")); };
    wmfD_Rect drawn {};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) != wmf_E_None
        || wmf_scan(api, 0, &drawn) != wmf_E_None)
        throw invalid();
    const Placement place = placementOf(api, drawn);
    if (place.size.isEmpty())
        throw pictureError(path, QStringLiteral("the metafile has no usable size"));

    QImage image
        = target ? target(place.size, QImage::Format_RGB32) : allocatePicture(path, place.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false); // metafile colours stay exact at edges
    WmfCanvas canvas { &image, &painter, place, place.scaleX, place.scaleY, 1.0, rectOf(drawn.TL, drawn.BR), {}, {},
        false };
    WmfCanvas** slot = static_cast<WmfCanvas**>(api->device_data);
    *slot = &canvas;
    const wmf_error_t played = wmf_play(api, 0, &drawn);
    *slot = nullptr;
    painter.end();
    if (played != wmf_E_None)
        throw invalid();
    // A bitmap libwmf could not read is left out of the drawing: the page would be wrong.
    if (canvas.damagedBitmap)
        throw pictureError(path, QStringLiteral("a bitmap in the metafile is cut short or damaged"));
    // A white page shown without a word would read as an empty page of notes.
    if (isAllWhite(image))
        throw pictureError(path, QStringLiteral("the metafile contains no drawing"));
    return image;
}

} // namespace vorundel
