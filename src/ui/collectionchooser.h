// SPDX-License-Identifier: GPL-3.0-or-later
// Asking for a collection folder until one holds data.txt: a folder without it opens no window.
#pragma once
#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;

namespace vorundel {

class CollectionChooser {
    Q_DECLARE_TR_FUNCTIONS(CollectionChooser)
public:
    // The folder dialog; an empty answer is a cancel. Tests put their own in.
    using Ask = std::function<QString(QWidget* parent, const QString& from)>;
    static Ask folderDialog();

    // While folder has no data.txt: tells what was looked for and asks again. The folder that
    // has one (of any kind: the load refuses what is not a file), or empty when the user cancelled.
    static QString untilCollection(QString folder, QWidget* parent, const Ask& ask = folderDialog());
    // What the reader says of a folder without data.txt.
    static QString noIndexMessage(const QString& folder);
};

} // namespace vorundel
