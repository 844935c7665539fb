// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splitterbar.h"

#include <QMouseEvent>

#include <algorithm>

namespace vorundel {

namespace {
// Turns a left-button drag on a thin bar into a fixed height or width for the target widget. The
// press records the pointer position and the target's size, and each move computes the size afresh
// from those two, so clamping at a limit leaves no error behind. The release ends the drag.
constexpr int kMinSize = 30;
}

SplitterBar::SplitterBar(Qt::Orientation orientation, QWidget* target, QWidget* parent)
    : QWidget(parent)
    , orientation_(orientation)
    , target_(target)
{
    if (orientation_ == Qt::Vertical) {
        setFixedHeight(3);
        setCursor(Qt::SizeVerCursor);
    } else {
        setFixedWidth(3);
        setCursor(Qt::SizeHorCursor);
    }
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // Global coordinates, because the bar itself may move as the target is resized.
    const QPoint g = event->globalPosition().toPoint();
    pressPos_ = orientation_ == Qt::Vertical ? g.y() : g.x();
    pressSize_ = orientation_ == Qt::Vertical ? target_->height() : target_->width();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint g = event->globalPosition().toPoint();
    QWidget* room = parentWidget();
    if (orientation_ == Qt::Vertical) {
        // The outer max keeps std::clamp's bounds in order in a small parent: 400 high gives 400 -
        // 30 - 3 = 367, but 50 high gives 30, not 17.
        const int limit = std::max(kMinSize, room->height() - kMinSize - height());
        target_->setFixedHeight(std::clamp(pressSize_ + g.y() - pressPos_, kMinSize, limit));
    } else {
        // The target stands right of the bar: dragging left makes it wider.
        const int limit = std::max(kMinSize, room->width() - kMinSize - width());
        target_->setFixedWidth(std::clamp(pressSize_ - (g.x() - pressPos_), kMinSize, limit));
    }
}

void SplitterBar::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

} // namespace vorundel
