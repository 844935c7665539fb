// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a name inside a folder as Windows finds it: the exact name, else the same name in any case.
#pragma once
#include <QByteArray>
#include <QString>

namespace vorundel {

// Resolves relative ("\" or "/" between folders) under base, one level at a time: the entry of
// that exact name when it exists, else the entry whose name equals it under Unicode case folding
// (bytes that are not UTF-8 compare as they are), the first in byte order when several do.
// Returns the path as it lies on disk, base included. From the first level that has no match on,
// the rest is kept as spelled, so a missing file is named as asked (and created so when written).
// An absolute relative ignores base. "." and ".." are kept as they are. Thread-safe.
QString resolveCasePath(const QString& base, const QString& relative);
QByteArray resolveCasePath(const QByteArray& base, const QByteArray& relative);

// The name as resolveCasePath compares it: valid UTF-8 case-folded, other bytes unchanged.
QByteArray caseFoldedName(const QByteArray& name);

} // namespace vorundel
