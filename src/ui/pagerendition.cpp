// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pagerendition.h"

#include <algorithm>
#include <cmath>

namespace vorundel {

namespace {

// Works out how large a page is drawn and makes its picture. scaleFor turns a look and the view's
// space into one scale, PageGeometry holds it with the turns and pixel ratio and derives sizes and
// point mappings, and renderPage uses that geometry to scale, turn and invert a decoded image.
// Shown sizes divide the scale by the pixel ratio. The zoom steps must ascend, as the limits here
// are the first and last of them.
constexpr int kMinPercent = kZoomSteps[0];
constexpr int kMaxPercent = kZoomSteps[std::size(kZoomSteps) - 1];
// A fit mode on a tiny page or a huge screen stays within these.
constexpr double kMinFitScale = 1.0 / 64;
constexpr double kMaxFitScale = 16;

QSize turned(QSize s, int quarterTurns)
{
    // Also right for negative turns: -1 % 2 is -1, which still swaps the sides.
    return quarterTurns % 2 ? s.transposed() : s;
}

} // namespace

QString PageLook::zoomText() const
{
    switch (mode) {
    case ZoomMode::natural: return QStringLiteral("natural");
    case ZoomMode::fitWidth: return QStringLiteral("width");
    case ZoomMode::fitPage: return QStringLiteral("page");
    case ZoomMode::percent: return QString::number(percent);
    }
    return {};
}

PageLook PageLook::withZoomText(PageLook look, const QString& text)
{
    const QString t = text.trimmed().toLower();
    bool number = false;
    const int p = t.toInt(&number);
    // Stays at 100 in each mode but percent. Unknown text, a number out of range and 100 itself
    // end as natural.
    look.percent = 100;
    if (t == QLatin1String("width"))
        look.mode = ZoomMode::fitWidth;
    else if (t == QLatin1String("page"))
        look.mode = ZoomMode::fitPage;
    else if (number && p >= kMinPercent && p <= kMaxPercent && p != 100) {
        look.mode = ZoomMode::percent;
        look.percent = p;
    } else
        look.mode = ZoomMode::natural;
    return look;
}

int PageLook::stepFrom(double current, int direction)
{
    // The half percent of slack makes a fitted 99.7 count as 100: going up needs a step above
    // 100.2, so one at 100 is passed over.
    const double c = current * 100;
    if (direction > 0) {
        for (const int s : kZoomSteps)
            if (s > c + 0.5)
                return s;
        return kMaxPercent;
    }
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < c - 0.5)
            return *it;
    return kMinPercent;
}

double scaleFor(const PageLook& look, QSize natural, const ViewSpace& space)
{
    const QSize page = turned(natural, look.quarterTurns);
    switch (look.mode) {
    case ZoomMode::natural: return 1;
    case ZoomMode::percent: return std::clamp(look.percent, kMinPercent, kMaxPercent) / 100.0;
    case ZoomMode::fitWidth:
    case ZoomMode::fitPage: break;
    }
    if (page.isEmpty() || space.viewport.isEmpty())
        return 1;
    const double w = space.viewport.width(), h = space.viewport.height();
    double s = w / page.width();
    // For a 1000 x 2000 page in an 800 x 600 view with a bar of 20, fitPage takes min(0.8, 0.3) =
    // 0.3. At 0.8 fitWidth would be 1600 high, so the bar is taken off: 780 / 1000 = 0.78.
    if (look.mode == ZoomMode::fitPage)
        s = std::min(s, h / page.height());
    else if (page.height() * s > h) // a page taller than the view brings the vertical bar
        s = std::max(1.0, w - space.scrollBarExtent) / page.width();
    return std::clamp(s, kMinFitScale, kMaxFitScale);
}

// Turns are brought into 0 to 3, so -1 becomes 3; a ratio of 0 or less becomes 1, since scales are
// divided by it.
PageGeometry::PageGeometry(QSize natural, const PageLook& look, const ViewSpace& space)
    : natural_(natural)
    , turns_(((look.quarterTurns % 4) + 4) % 4)
    , scale_(scaleFor(look, natural, space))
    , dpr_(space.devicePixelRatio > 0 ? space.devicePixelRatio : 1)
{
}

QSize PageGeometry::copySize() const
{
    const QSize page = turned(natural_, turns_);
    const double s = copyScale();
    if (s == 1)
        return page;
    return { std::max(1, int(std::lround(page.width() * s))), std::max(1, int(std::lround(page.height() * s))) };
}

QSize PageGeometry::shownSize() const
{
    const QSize page = turned(natural_, turns_);
    const double k = scale_ / dpr_;
    if (k == 1)
        return page;
    return { std::max(1, int(std::lround(page.width() * k))), std::max(1, int(std::lround(page.height() * k))) };
}

QTransform PageGeometry::transform() const
{
    const qreal w = natural_.width(), h = natural_.height();
    QTransform turn;
    // Each offset brings the turned page back to start at (0, 0): turned once, a page 200 high
    // maps (0, 0) to (200, 0) and (0, 200) to (0, 0).
    switch (turns_) {
    case 1: turn = QTransform(0, 1, -1, 0, h, 0); break;
    case 2: turn = QTransform(-1, 0, 0, -1, w, h); break;
    case 3: turn = QTransform(0, -1, 1, 0, 0, w); break;
    default: break;
    }
    const qreal k = scale_ / dpr_;
    return turn * QTransform::fromScale(k, k);
}

QTransform PageGeometry::copyTransform() const
{
    PageGeometry copy = *this;
    copy.scale_ = copyScale();
    copy.dpr_ = 1;
    return copy.transform();
}

QPoint PageGeometry::toShown(QPoint image) const
{
    // Maps the pixel's centre, not its corner: turned once at scale and ratio 1, row 0 of a page
    // 200 high lands on 199.5, so column 199, where the corner would give 200, outside the page.
    const QPointF p = transform().map(QPointF(image) + QPointF(0.5, 0.5));
    return { int(std::floor(p.x())), int(std::floor(p.y())) };
}

QPoint PageGeometry::toImage(QPointF shown) const
{
    // The centre of the device pixel clicked, so a click at natural size is that very pixel.
    const QPointF centre((std::floor(shown.x() * dpr_) + 0.5) / dpr_, (std::floor(shown.y() * dpr_) + 0.5) / dpr_);
    const QPointF p = transform().inverted().map(centre);
    // A point beyond the page gives its nearest edge pixel; the inner max keeps the range valid
    // for an empty page, which gives 0.
    return { std::clamp(int(std::floor(p.x())), 0, std::max(0, natural_.width() - 1)),
        std::clamp(int(std::floor(p.y())), 0, std::max(0, natural_.height() - 1)) };
}

bool Rendition::sameCopy(const Rendition& other) const
{
    const auto fits = [](const PageLook& l) { return l.mode == ZoomMode::fitWidth || l.mode == ZoomMode::fitPage; };
    if (!(look == other.look))
        return false;
    // Viewport and bar enter scaleFor only in the fit modes.
    return !fits(look)
        || (space.viewport == other.space.viewport && space.scrollBarExtent == other.space.scrollBarExtent);
}

ShownPage renderPage(QImage decoded, QSize natural, const Rendition& rendition)
{
    ShownPage page;
    page.made = PageGeometry(natural, rendition.look, rendition.space);
    page.inverted = rendition.look.inverted;
    const QSize copy = page.made.copySize();
    // Scaling comes before turning, so it needs the sides swapped back: for a copy of 1000 x 500
    // turned once, the image is scaled to 500 x 1000.
    const QSize unturned = page.made.quarterTurns() % 2 ? copy.transposed() : copy;
    if (decoded.size() != unturned) {
        const QImage::Format format = decoded.format();
        decoded = decoded.scaled(unturned, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Opaque as it was: grey keeps a quarter of the memory, and neither needs blending to paint.
        if (decoded.format() != format)
            decoded.convertTo(format);
    }
    if (page.made.quarterTurns() != 0)
        decoded = decoded.transformed(QTransform().rotate(90.0 * page.made.quarterTurns()));
    if (page.inverted)
        decoded.invertPixels();
    page.picture = std::move(decoded);
    return page;
}

} // namespace vorundel
