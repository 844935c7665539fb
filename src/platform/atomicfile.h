// Replacing a file's content so that a failure or a crash leaves the old file whole.
#pragma once
#include <QByteArray>
#include <QString>

namespace vorundel {

// Writes bytes to path through a temporary file in the same folder that is flushed, fsync'ed and
// renamed over the old file, keeping its permission bits. Where the folder forbids new files but
// the file itself may be written, writes in place. Returns an empty string on success, otherwise
// the system's text for the cause; the old file is then unchanged (except for the in-place case).
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace vorundel
