// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collectionchooser.h"

#include "settings/collectionfolder.h"
#include "ui/errorreporter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vorundel {

// Asks for a collection folder until namesIndex() accepts one or the user cancels.
// untilCollection() reports each refused folder before it calls the ask function, by default the
// dialog made here; a first folder that is accepted is returned without asking.
CollectionChooser::Ask CollectionChooser::folderDialog()
{
    return [](QWidget* parent, const QString& from) {
        return QFileDialog::getExistingDirectory(parent, tr("Open a collection folder (with data.txt)"), from);
    };
}

QString CollectionChooser::noIndexMessage(const QString& folder)
{
    const QString looked = QDir::cleanPath(QFileInfo(folder).absoluteFilePath() + QStringLiteral("/data.txt"));
    return tr("No collection in \"%1\": its outline file \"%2\" was not found. Choose the folder that holds "
              "data.txt")
        .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()), QDir::toNativeSeparators(looked));
}

QString CollectionChooser::untilCollection(QString folder, QWidget* parent, const Ask& ask)
{
    while (!namesIndex(folder)) {
        reportError(noIndexMessage(folder));
        const QString from = QFileInfo(folder).isDir() ? folder : QString();
        folder = ask(parent, from);
        // A cancel must leave here, or the loop would test the empty answer as a folder.
        if (folder.isEmpty())
            return {};
    }
    return folder;
}

} // namespace vorundel
