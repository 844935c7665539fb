// SPDX-License-Identifier: GPL-3.0-or-later
// Image1: painting the exposed part of the page and turning presses into clicks.
#include "ui/image.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace vorundel;

// Holds a page's ready-made copy and maps between three spaces: the page image's pixels, the
// copy's pixels and the widget's logical points. setPage fixes the mapping that paintEvent draws
// with, while mouse presses go back through the shown geometry, so pressed reports page image
// pixels at whatever zoom or rotation. clicked carries no position; TFrame1 pairs it with the last
// press.
TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::setPage(ShownPage page, const PageGeometry& shown, bool inverted)
{
    page_ = std::move(page);
    shown_ = shown;
    // Qt applies the left factor first: copy pixel to page pixel, then page pixel to widget point.
    toWidget_ = page_.made.copyTransform().inverted() * shown.transform();
    const qreal k = 1 / shown.devicePixelRatio();
    auto near = [](qreal a, qreal b) { return std::abs(a - b) < 1e-9; };
    // Exact means one copy pixel per device pixel, unrotated and unshifted: at a device pixel
    // ratio of 2, k and both scales are 0.5.
    exact_ = toWidget_.type() <= QTransform::TxScale && near(toWidget_.m11(), k) && near(toWidget_.m22(), k)
        && near(toWidget_.dx(), 0) && near(toWidget_.dy(), 0);
    // The copy may already be inverted; painting inverts only when its state differs from the one
    // wanted.
    invert_ = page_.inverted != inverted;
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    const QImage& picture = page_.picture;
    if (picture.isNull())
        return;
    // Only the exposed part: a 300 dpi scan is far larger than the view.
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (exact_ && toWidget_.isIdentity()) {
        const QRect r = exposed.intersected(picture.rect());
        painter.drawImage(r.topLeft(), picture, r);
    } else if (exact_) {
        const qreal dpr = 1 / toWidget_.m11();
        const QRectF target = QRectF(exposed).intersected(QRectF(QPointF(0, 0), QSizeF(picture.size()) / dpr));
        const QRectF source(target.topLeft() * dpr, target.size() * dpr);
        painter.drawImage(target, picture, source);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(toWidget_, true);
        const QRectF source = toWidget_.inverted().mapRect(QRectF(exposed)).intersected(QRectF(picture.rect()));
        // Widened to whole copy pixels, so 10.3 to 20.6 becomes 10 to 21.
        const QRectF whole(std::floor(source.left()), std::floor(source.top()),
            std::ceil(source.right()) - std::floor(source.left()),
            std::ceil(source.bottom()) - std::floor(source.top()));
        painter.drawImage(whole, picture, whole);
        // The fill below takes exposed in widget coordinates.
        painter.resetTransform();
    }
    if (invert_) {
        // Difference with white turns each channel c into 255 - c.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(exposed, Qt::white);
    }
}

QPoint TImage::imagePixelAt(QPointF point) const
{
    if (shown_.natural().isEmpty())
        return { int(std::floor(point.x())), int(std::floor(point.y())) };
    return shown_.toImage(point);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = imagePixelAt(event->position());
    // Pressing another button while the left is held cancels the click.
    leftPressed_ = event->button() == Qt::LeftButton;
    emit pressed(event->button(), event->modifiers(), p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release on the control.
    const bool click
        = leftPressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click)
        emit clicked();
}
