// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorundel {

FileDescriptor openFolder(const QString& path)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void syncFolderOf(const QString& filePath)
{
    const FileDescriptor folder = openFolder(QFileInfo(filePath).absolutePath());
    if (folder.isOpen())
        (void)::fsync(folder.get());
}

bool makeFoldersFor(const QString& filePath, unsigned mode)
{
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    // With no slash, or only the leading one as in "/index", the folder is the current one or the
    // root, so there is nothing to make.
    if (slash <= 0)
        return true;
    const QByteArray folder = QFile::encodeName(filePath.left(slash));
    struct stat st { };
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // For "/a/b" the parts made are "/a", then "/a/b"; starting at 1 skips the empty part before
    // the leading slash.
    for (qsizetype i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        const QByteArray part = folder.left(i);
        if (::mkdir(part.constData(), mode_t(mode)) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the last word is a stat of
    // the whole path.
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vorundel
