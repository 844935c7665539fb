// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own style, but for the menu bar's overflow arrow until the window has painted:
// making that icon wakes every image plugin, a cost the first screen need not wait for.
#pragma once
#include <QProxyStyle>

class QMenuBar;

namespace vorundel {

class HeldIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    HeldIconStyle();
    QIcon standardIcon(
        StandardPixmap icon, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    // From now on the arrow is given, to bar as well.
    void release(QMenuBar* bar);

private:
    bool held_ = true;
};

} // namespace vorundel
