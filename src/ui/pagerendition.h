// SPDX-License-Identifier: GPL-3.0-or-later
// How a page is shown: zoom, rotation and inversion, and the mapping between the page image's
// own pixels and the shown picture's.
#pragma once
#include <QImage>
#include <QMetaType>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTransform>

namespace vorundel {

enum class ZoomMode { natural, fitWidth, fitPage, percent };

// The zoom steps of Ctrl+plus and Ctrl+minus, in percent of natural size.
inline constexpr int kZoomSteps[] = { 25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400 };

// The user's choice, independent of any page: what is remembered.
struct PageLook {
    ZoomMode mode = ZoomMode::natural;
    int percent = 100; // for ZoomMode::percent, within kZoomSteps' range
    int quarterTurns = 0; // clockwise, 0..3
    bool inverted = false;

    bool operator==(const PageLook&) const = default;

    // "natural", "width", "page" or the percentage; text() and fromText() round-trip, an unknown
    // text gives natural size.
    QString zoomText() const;
    static PageLook withZoomText(PageLook look, const QString& text);
    // The next step above or below `current` (device pixels per image pixel), as a percentage.
    static int stepFrom(double current, int direction);
};

// Where a page is shown: the view's size in device pixels and the device pixel ratio.
struct ViewSpace {
    QSize viewport; // device pixels, without scroll bars
    int scrollBarExtent = 0; // device pixels a vertical bar takes when one is needed
    double devicePixelRatio = 1;

    bool operator==(const ViewSpace&) const = default;
};

// One page at one look in one view: its scale and the coordinates of what is shown.
class PageGeometry {
public:
    PageGeometry() = default;
    PageGeometry(QSize natural, const PageLook& look, const ViewSpace& space);

    QSize natural() const { return natural_; }
    int quarterTurns() const { return turns_; }
    double scale() const { return scale_; } // device pixels per image pixel
    double devicePixelRatio() const { return dpr_; }
    // The scale a copy of the page is made at: downscaled copies are made, larger ones are drawn
    // from the natural-sized copy, which keeps the memory of a 400 % page that of natural size.
    double copyScale() const { return scale_ < 1 ? scale_ : 1.0; }
    // The size of that copy in device pixels, rotated.
    QSize copySize() const;
    // The shown picture's size in logical (widget) pixels.
    QSize shownSize() const;

    // Image pixel (its centre) to the shown picture's logical pixel, and back; toImage is clamped
    // to the picture.
    QPoint toShown(QPoint image) const;
    QPoint toImage(QPointF shown) const;
    // From image coordinates (continuous) to logical ones.
    QTransform transform() const;
    // From image coordinates to the pixels of the copy made at copyScale().
    QTransform copyTransform() const;

    bool operator==(const PageGeometry&) const = default;

private:
    QSize natural_;
    int turns_ = 0;
    double scale_ = 1;
    double dpr_ = 1;
};

// The scale (device pixels per image pixel) a look gives a page of natural size in a view.
double scaleFor(const PageLook& look, QSize natural, const ViewSpace& space);

// A look in a view: what a copy of a page is made for.
struct Rendition {
    PageLook look;
    ViewSpace space;

    // Whether both make the same copy of any page: the view's size counts only when fitting.
    bool sameCopy(const Rendition& other) const;
};

// A copy of a page made for a rendition.
struct ShownPage {
    QImage picture; // scaled down to made.copySize(), turned, inverted when `inverted`
    PageGeometry made;
    bool inverted = false;
};

// The copy of a decoded page for a rendition. decoded may be smaller than natural already (a
// JPEG decoded at a fraction of its size); it is scaled to the copy's size, turned and inverted.
ShownPage renderPage(QImage decoded, QSize natural, const Rendition& rendition);

} // namespace vorundel

Q_DECLARE_METATYPE(vorundel::ShownPage)
