// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-hair drawn in editor mode at the selected note's stored spot on its page.
#pragma once
#include <QPoint>
#include <QWidget>

namespace vorundel {

class SpotMarker : public QWidget {
    Q_OBJECT
public:
    // A child of page, the widget the picture is painted in.
    explicit SpotMarker(QWidget* page);
    // spot in the picture's pixels, shown at the page's scale; pictureSize is the picture's own size.
    void showAt(QPoint spot, QSize pictureSize);
    QPoint spot() const { return spot_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint spot_;
};

} // namespace vorundel
