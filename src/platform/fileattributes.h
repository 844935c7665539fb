// SPDX-License-Identifier: GPL-3.0-or-later
// File attributes as the reader needs them: read-only mark, clearing it, existence.
#pragma once
#include <QString>

namespace vorundel {

enum class FileAccess {
    Missing, // the query fails: no such file, or its folder cannot be searched
    ReadOnly, // owner write bit clear, or the file system refuses writing (EROFS, no permission)
    Writable,
};

// Root passes access() checks, so the owner write bit is looked at as well.
FileAccess queryFileAccess(const QString& path);

// "Archive alone": give the owner the write bit. A failure (read-only medium) is ignored.
void setArchiveOnly(const QString& path);

// True when a regular file (not a folder) exists at path.
bool regularFileExists(const QString& path);

} // namespace vorundel
