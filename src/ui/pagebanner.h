// SPDX-License-Identifier: GPL-3.0-or-later
// A strip over the top of the page view saying that the page shown is not the selected note's.
#pragma once
#include <QLabel>

class QAbstractScrollArea;

namespace vorundel {

class PageBanner : public QLabel {
    Q_OBJECT
public:
    // Lies over view's viewport, not in it, so it stays put while the page scrolls.
    explicit PageBanner(QAbstractScrollArea* view);
    // Shows text over the page; an empty text hides the banner.
    void say(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QAbstractScrollArea* view_;
};

} // namespace vorundel
