// SPDX-License-Identifier: GPL-3.0-or-later
// Image1: painting the exposed part of the page and turning presses into clicks.
#include "ui/image.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::setPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    // Only the exposed part: a 300 dpi scan is far larger than the view.
    QPainter painter(this);
    const QRect r = event->rect().intersected(picture_.rect());
    painter.drawImage(r.topLeft(), picture_, r);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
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
