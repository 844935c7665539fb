// SPDX-License-Identifier: GPL-3.0-or-later
// Which collection folder an installed reader opens, and remembering the last one opened.
#pragma once
#include <QString>

#include <functional>

namespace vorundel {

// The user's own reader settings (not a collection's): <config>/vorundel/vorundel.conf.
QString readerConfigPath();

// True when folder holds an index file (data.txt, in any case) that is a regular file.
bool holdsIndex(const QString& folder);

// True when folder has an entry named data.txt (in any case), whatever it is: one that is no
// regular file is for the index's load to refuse with its own message.
bool namesIndex(const QString& folder);

// In this order: folderArgument when non-empty; executableFolder when it holds data.txt (a
// collection carried with its own binary); the folder last opened, when it still holds data.txt;
// else askUser(). An empty answer (the user cancelled) falls back to executableFolder, so the
// missing data.txt is reported as for any other folder.
QString chooseCollectionFolder(
    const QString& folderArgument, const QString& executableFolder, const std::function<QString()>& askUser);

// Stores folder (made absolute) as the last one opened. A config that cannot be written is
// ignored: it must not stop the reader.
void rememberCollectionFolder(const QString& folder);

} // namespace vorundel
