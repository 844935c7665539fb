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
    // Centred on shown, a point of the page widget (the spot as the page is shown now).
    void showAt(QPoint shown);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorundel
