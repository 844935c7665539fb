// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomicfile.h"

#include "platform/error.h"
#include "platform/folder.h"
#include "platform/posixfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorundel {

namespace {

// The errno of a failed call; a call that made no progress without saying why counts as a full disk.
int lastError()
{
    return errno != 0 ? errno : ENOSPC;
}

int replaceContent(int fd, const QByteArray& bytes)
{
    if (const int e = writeAll(fd, bytes.constData(), std::size_t(bytes.size()), 0))
        return e;
    if (::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0)
        return lastError();
    return 0;
}

// The folder refuses new files, so the file is rewritten where it is. That cannot be atomic; the
// old content is kept in memory and put back when the new one does not fit.
QString writeInPlace(const QByteArray& target, const QByteArray& bytes)
{
    FileDescriptor fd(::open(target.constData(), O_RDWR | O_CLOEXEC));
    if (!fd.isOpen())
        return systemErrorText(lastError());
    QByteArray old;
    if (const int e = readAll(fd.get(), old))
        return systemErrorText(e);
    int e = replaceContent(fd.get(), bytes);
    if (e != 0)
        (void)replaceContent(fd.get(), old);
    if (const int closed = fd.close(); closed != 0 && e == 0)
        e = closed;
    return e ? systemErrorText(e) : QString();
}

// A symlinked file keeps its link: the file it points at is the one replaced.
QByteArray targetOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty())
            return QFile::encodeName(real);
    }
    return QFile::encodeName(path);
}

} // namespace

QString writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = targetOf(path);
    struct stat old { };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return systemErrorText(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        // The owner write bit is honoured even for root, who passes access().
        if (!(old.st_mode & S_IWUSR))
            return systemErrorText(EACCES);
        if (::access(target.constData(), W_OK) != 0)
            return systemErrorText(lastError());
    }

    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    // A new file gets 0666 less the umask like any other; an old file's bits are copied below.
    const mode_t createMode = exists ? S_IRUSR | S_IWUSR : 0666;
    QByteArray temp;
    FileDescriptor fd;
    for (int attempt = 0; attempt < 64 && !fd.isOpen(); ++attempt) {
        temp = folder + '/' + '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = FileDescriptor(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode));
        if (!fd.isOpen() && errno != EEXIST)
            break;
    }
    if (!fd.isOpen()) {
        const int e = lastError();
        if (exists && (e == EACCES || e == EPERM))
            return writeInPlace(target, bytes);
        return systemErrorText(e);
    }

    int e = writeAll(fd.get(), bytes.constData(), std::size_t(bytes.size()), 0);
    if (e == 0 && exists) {
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0)
            e = lastError();
        // Root editing another user's file leaves it theirs; anyone else cannot and need not.
        else if (::geteuid() == 0)
            (void)::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    // The rename must not reach the disk before the data does.
    if (e == 0 && ::fsync(fd.get()) != 0)
        e = lastError();
    if (const int closed = fd.close(); closed != 0 && e == 0)
        e = closed;
    if (e == 0 && ::rename(temp.constData(), target.constData()) != 0)
        e = lastError();
    if (e != 0) {
        ::unlink(temp.constData());
        return systemErrorText(e);
    }

    syncFolderOf(QFile::decodeName(target));
    return {};
}

} // namespace vorundel
