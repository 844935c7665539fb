// SPDX-License-Identifier: GPL-3.0-or-later
// Folders as the reader uses them: opened for a lock or a sync, made with private permissions.
#pragma once
#include "platform/posixfile.h"

#include <QString>

namespace vorundel {

// The folder itself, read-only (closed on exec); not open when it cannot be opened.
FileDescriptor openFolder(const QString& path);

// A file just created or renamed survives a power cut only once its folder's entry is on disk too.
// Best effort: a folder that cannot be opened or synced is left as it is.
void syncFolderOf(const QString& filePath);

// Makes the folder that will hold filePath, and any missing folder above it, with mode (less the
// umask). True when that folder exists as a folder afterwards.
bool makeFoldersFor(const QString& filePath, unsigned mode);

} // namespace vorundel
