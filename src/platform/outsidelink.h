// SPDX-License-Identifier: GPL-3.0-or-later
// Symlinks that lead out of the folder they lie in: a collection from elsewhere may point its files at the user's.
#pragma once
#include <QString>

namespace vorundel {

// Where the symlink at path leads (fully resolved), when that lies outside the folder holding
// path, whose subfolders count as inside; a dangling link is judged by where it points. Empty for
// anything else: no link, or a link that stays inside.
QString linkTargetOutsideFolder(const QString& path);

} // namespace vorundel
