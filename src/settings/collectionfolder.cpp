// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/collectionfolder.h"

#include "platform/casefoldpath.h"
#include "platform/configdir.h"
#include "platform/fileattributes.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace vorundel {

namespace {

// Finds the collection folder to open by trying candidates in turn, and keeps the last one opened
// under a single key of the reader's ini file. Choosing only reads that file;
// rememberCollectionFolder writes it.
const QString kSection = QStringLiteral("reader");
const QString kLastKey = QStringLiteral("last");

} // namespace

bool holdsIndex(const QString& folder)
{
    return !folder.isEmpty() && regularFileExists(resolveCasePath(folder, QStringLiteral("data.txt")));
}

bool namesIndex(const QString& folder)
{
    // Looser than holdsIndex: a folder named data.txt counts here but not there.
    return !folder.isEmpty()
        && queryFileAccess(resolveCasePath(folder, QStringLiteral("data.txt"))) != FileAccess::Missing;
}

QString readerConfigPath()
{
    return userConfigDir() + QStringLiteral("/vorundel/vorundel.conf");
}

QString chooseCollectionFolder(
    const QString& folderArgument, const QString& executableFolder, const std::function<QString()>& askUser)
{
    if (!folderArgument.isEmpty())
        return folderArgument;
    if (holdsIndex(executableFolder))
        return executableFolder;
    // With no readable settings file this is empty, which holdsIndex turns down.
    const QString last = IniFile(readerConfigPath()).ReadString(kSection, kLastKey, QString());
    if (holdsIndex(last))
        return last;
    const QString chosen = askUser ? askUser() : QString();
    return chosen.isEmpty() ? executableFolder : chosen;
}

void rememberCollectionFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString path = readerConfigPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        // Stored absolute, since a relative path would mean another folder when the next start has
        // a different working directory. WriteString throws when it cannot write.
        IniFile(path).WriteString(kSection, kLastKey, QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    } catch (const std::exception&) {
        // A read-only configuration folder only means the choice is not remembered.
    }
}

} // namespace vorundel
