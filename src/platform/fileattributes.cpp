// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileattributes.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vorundel {

// Reads and changes the permission bits behind a path. stat follows symbolic links, so a link
// counts as its target and a dangling one as missing.
FileAccess queryFileAccess(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st { };
    if (::stat(p.constData(), &st) != 0)
        return FileAccess::Missing;
    if (!(st.st_mode & S_IWUSR) || ::access(p.constData(), W_OK) != 0)
        return FileAccess::ReadOnly;
    return FileAccess::Writable;
}

void setArchiveOnly(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st { };
    // Only a clear owner bit is acted on: mode 0444 becomes 0644, while 0644 on a read-only file
    // system is left alone.
    if (::stat(p.constData(), &st) != 0 || (st.st_mode & S_IWUSR))
        return;
    (void)::chmod(p.constData(), (st.st_mode & 07777) | S_IWUSR);
}

bool regularFileExists(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace vorundel
