// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spotmarker.h"

#include <QPainter>

namespace vorundel {

namespace {

constexpr int kArm = 14; // pixels from the centre to each arm's end

} // namespace

SpotMarker::SpotMarker(QWidget* page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("SpotMarker"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(2 * kArm + 1, 2 * kArm + 1);
    hide();
}

void SpotMarker::showAt(QPoint shown)
{
    move(shown.x() - kArm, shown.y() - kArm);
    show();
    raise();
}

void SpotMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPoint c(kArm, kArm);
    // A light line under a dark one: seen on white paper and on dark ink alike.
    for (const auto& [color, width] :
        { std::pair { QColor(255, 255, 255, 200), 3 }, std::pair { QColor(200, 0, 0), 1 } }) {
        painter.setPen(QPen(color, width));
        painter.drawLine(c.x() - kArm, c.y(), c.x() + kArm, c.y());
        painter.drawLine(c.x(), c.y() - kArm, c.x(), c.y() + kArm);
        painter.drawEllipse(c, kArm / 2, kArm / 2);
    }
}

} // namespace vorundel
