// SPDX-License-Identifier: GPL-3.0-or-later
// TFrame1: the page image in a scrolling frame, at the zoom, rotation and inversion chosen,
// reporting clicks in the page image's own pixels for the editor mode.
#pragma once
#include "ui/image.h"
#include "ui/pagerendition.h"

#include <QImage>
#include <QScrollArea>
#include <QString>

#include <cstdint>
#include <optional>

class TFrame1 : public QScrollArea {
    Q_OBJECT
public:
    explicit TFrame1(QWidget* parent = nullptr);

    TImage* Image1;
    QString currentImage; // the image name whose picture Image1 holds
    std::int32_t clickX = 0; // of the last press, in the page image's pixels
    std::int32_t clickY = 0;

    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    // Emits clicked(clickX, clickY): the window marks the spot in editor mode.
    void Image1Click();

    // Shows a page's copy made for rendition() (at natural size, a decoded picture as it is).
    void showPicture(vorundel::ShownPage page);
    void showPicture(QImage picture);
    // The same page made anew for the rendition now in force: only the picture changes.
    void replacePicture(vorundel::ShownPage page);
    // Hides the picture (a heading): size 0, nothing to click.
    void blank();
    // Clamped scroll positions, also before the scroll area has seen the new size.
    void scrollTo(int horizontal, int vertical);
    int horizontalPosition() const;
    int verticalPosition() const;

    // The look chosen: zoom, rotation, inversion. A change keeps the page's point at the view's
    // centre (or at anchor, a point of the viewport) where it is.
    const vorundel::PageLook& look() const { return look_; }
    void setLook(const vorundel::PageLook& look);
    void setLook(const vorundel::PageLook& look, QPointF anchor);
    // What the page's copy is made for: the look in this view.
    vorundel::Rendition rendition() const;
    // The shown picture's logical pixel of a page image's pixel; before any picture, the same.
    QPoint shownPixelOf(QPoint imagePixel) const;

    void zoomIn() { zoomStep(+1, {}); }
    void zoomOut() { zoomStep(-1, {}); }
    void setZoomMode(vorundel::ZoomMode mode);
    void rotate(int quarterTurns);
    void setInverted(bool inverted);

signals:
    void clicked(int X, int Y);
    // rendition() changed: the page's copy is to be made anew.
    void renditionChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void settle();
    void applyGeometry(QPointF anchor);
    void zoomStep(int direction, std::optional<QPointF> anchor);
    vorundel::ViewSpace space() const;
    QPointF viewCentre() const;

    vorundel::PageLook look_;
    vorundel::PageGeometry geometry_; // of the page shown; empty natural size before any
    vorundel::Rendition lastRendition_;
};
