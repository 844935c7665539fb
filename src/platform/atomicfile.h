// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file's content so that a failure or a crash leaves the old file whole.
#pragma once
#include <QByteArray>
#include <QString>

namespace vorundel {

// Writes bytes to path through a temporary file in the same folder that is fsync'ed and renamed
// over the old file, keeping its permission bits (and owner). A file whose owner write bit is clear
// is refused even for root, as the read-only rule of fileattributes.h says. Where the folder forbids
// new files but the file itself may be written, writes in place and puts the old content back when
// that fails. Returns an empty string on success, otherwise the system's text for the cause; the
// old file is then whole.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace vorundel
