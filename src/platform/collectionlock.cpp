// SPDX-License-Identifier: GPL-3.0-or-later
// The collection lock: flock, never waiting, on a file beside the index.
#include "platform/collectionlock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace vorundel {

CollectionLock::CollectionLock(const QString& indexPath, Create create)
{
    const QByteArray lockName = QFile::encodeName(pathFor(indexPath));
    // O_CLOEXEC: a program the reader starts must not carry the lock on after the reader ends.
    int fd = create == Create::Yes ? ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (fd < 0) // a lock file another user made, or a folder that takes no new files
        fd = ::open(lockName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(
            QFile::encodeName(QFileInfo(indexPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FileDescriptor owned(fd);
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) {
        state_ = State::Held;
        fd_ = std::move(owned);
    } else {
        state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    }
}

} // namespace vorundel
