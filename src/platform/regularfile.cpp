// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regularfile.h"

#include "platform/error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorundel {

namespace {

// Checks a path in three steps: a look by name, the open itself, and a look at the open
// descriptor. The first spares special files from being opened, and the last decides, since the
// name may have changed hands in between. A refusal comes back as an OpenedFile without a
// descriptor, carrying the errno or the kind from which failureText() makes its message.
const QString kFolder = QStringLiteral("a folder");

QString kindOf(mode_t mode)
{
    // failureText() compares kind with this same constant to recognise a folder.
    if (S_ISDIR(mode))
        return kFolder;
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("a device");
}

OpenedFile failed(OpenedFile::Failure failure, int error = 0, QString kind = {})
{
    OpenedFile f;
    f.failure = failure;
    f.error = error;
    f.kind = std::move(kind);
    return f;
}

} // namespace

// A dangling link that is not followed fails as Link, because lstat finds the link itself, and so
// does not count as missing.
bool OpenedFile::missing() const
{
    return failure == Failure::System && error == ENOENT;
}

QString OpenedFile::failureText() const
{
    switch (failure) {
    case Failure::None: return {};
    case Failure::System: return systemErrorText(error);
    case Failure::Link:
        return QStringLiteral("It is a symbolic link, which the reader does not follow for the files it keeps "
                              "beside the index; remove the link.");
    case Failure::NotRegularFile:
        // A folder gets the system's own words, as reading one would give.
        if (kind == kFolder)
            return systemErrorText(EISDIR);
        return QStringLiteral("It is %1, not a regular file.").arg(kind);
    }
    return {};
}

OpenedFile openRegularFile(const QString& path, OpenOptions options)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    const int looked = options.followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    // A failed look is not an error yet: the file may be about to be created, and otherwise open
    // reports the cause.
    if (looked == 0) {
        // Only lstat can show a link here; stat has already gone through it.
        if (S_ISLNK(st.st_mode))
            return failed(OpenedFile::Failure::Link);
        if (!S_ISREG(st.st_mode))
            return failed(OpenedFile::Failure::NotRegularFile, 0, kindOf(st.st_mode));
    }

    int flags = O_CLOEXEC | O_NONBLOCK | (options.followLink ? 0 : O_NOFOLLOW);
    switch (options.access) {
    case OpenOptions::Access::Read: flags |= O_RDONLY; break;
    case OpenOptions::Access::ReadWrite: flags |= O_RDWR; break;
    case OpenOptions::Access::Append: flags |= O_WRONLY | O_APPEND; break;
    }
    if (options.create)
        flags |= O_CREAT;
    OpenedFile file;
    file.fd = FileDescriptor(::open(name.constData(), flags, 0644));
    if (!file.fd.isOpen()) {
        const int e = errno;
        // What took the file's place between the look and the open.
        if (e == ELOOP && !options.followLink)
            return failed(OpenedFile::Failure::Link);
        // ENXIO comes from a socket, or from a FIFO opened for writing with no reader; EISDIR from
        // a folder opened for writing. The fresh lstat supplies the kind, and e keeps the errno it
        // may overwrite.
        if ((e == ENXIO || e == EISDIR) && ::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return failed(OpenedFile::Failure::NotRegularFile, 0, kindOf(st.st_mode));
        return failed(OpenedFile::Failure::System, e);
    }
    if (::fstat(file.fd.get(), &st) != 0)
        return failed(OpenedFile::Failure::System, errno);
    // Returning here destroys file, which closes the descriptor.
    if (!S_ISREG(st.st_mode))
        return failed(OpenedFile::Failure::NotRegularFile, 0, kindOf(st.st_mode));
    file.size = std::int64_t(st.st_size);
    return file;
}

} // namespace vorundel
