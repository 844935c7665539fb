// SPDX-License-Identifier: GPL-3.0-or-later
// Help › Keyboard shortcuts: every key of the window's commands, read from its actions, and the fixed ones.
#pragma once
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <utility>

class QWidget;

namespace vorundel {

class ShortcutList {
    Q_DECLARE_TR_FUNCTIONS(ShortcutList)
public:
    // (key, what it does) for each command of window with a key, then the keys no command carries.
    static QList<std::pair<QString, QString>> rows(const QWidget& window);
    static void show(QWidget* window);
};

} // namespace vorundel
