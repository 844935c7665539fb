// SPDX-License-Identifier: GPL-3.0-or-later
// TImage (Image1): the page picture painted inside TFrame1, reporting presses and clicks.
#pragma once
#include "ui/pagerendition.h"

#include <QImage>
#include <QWidget>

// Image1: paints the exposed part of the page's copy. A copy made for another zoom or rotation
// than the one shown (while the right one is being made, or above natural size, where no larger
// copy is made) is drawn through the transform between the two.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    // The copy and the geometry it is shown at; inverted: as the page is to look.
    void setPage(vorundel::ShownPage page, const vorundel::PageGeometry& shown, bool inverted);
    const QImage& picture() const { return page_.picture; }
    const vorundel::ShownPage& page() const { return page_; }
    // The page image's pixel at a point of this widget; before any picture, the widget's pixel.
    QPoint imagePixelAt(QPointF point) const;

signals:
    // In the page image's pixels.
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y); // any button
    void clicked(); // a left press and release on the control

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    vorundel::ShownPage page_;
    vorundel::PageGeometry shown_;
    QTransform toWidget_; // from the copy's pixels to this widget's
    bool exact_ = true; // one copy pixel per device pixel, in place
    bool invert_ = false; // the copy is not inverted as the page is to look
    bool leftPressed_ = false;
};
