// SPDX-License-Identifier: GPL-3.0-or-later
// A splitter that resizes one neighbour, as the window's Splitter1 and Splitter2 do: the other side takes the rest.
#pragma once
#include <QWidget>

namespace vorundel {

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    // Vertical: drags the height of target (above the bar). Horizontal: the width of target (right of the bar).
    SplitterBar(Qt::Orientation orientation, QWidget* target, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
    QWidget* target_;
    int pressPos_ = 0;
    int pressSize_ = 0;
    bool dragging_ = false;
};

} // namespace vorundel
