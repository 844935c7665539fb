// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's command line, read once into what the start-up does: which folder, which index.
#pragma once
#include <QString>
#include <QStringList>

namespace vorundel {

struct StartupPlan {
    bool help = false;
    bool version = false;
    bool usageError = false;
    QString folder; // absolute; empty when a folder dialog has to ask
    bool askUser() const { return !help && !version && !usageError && folder.isEmpty(); }
};

// vorundel [FOLDER] | --help | --version, with arguments[0] the program. Qt's own options (-platform NAME,
// -style=NAME, -reverse, ...) and their values are left to Qt. A relative FOLDER is taken against
// startDirectory, the directory the reader was started in. Without FOLDER the folder is chosen as
// chooseCollectionFolder does, up to the point where it would ask.
StartupPlan planStartup(const QStringList& arguments, const QString& startDirectory, const QString& executableFolder);

QString usageText();

} // namespace vorundel
