// SPDX-License-Identifier: GPL-3.0-or-later
// The collection lock: flock, never waiting, on a file beside the index.
#include "platform/collectionlock.h"

#include "platform/filelock.h"
#include "platform/folder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <utility>

namespace vorundel {

CollectionLock::CollectionLock(const QString& indexPath, Create create)
{
    const QByteArray lockName = QFile::encodeName(pathFor(indexPath));
    // O_CLOEXEC: a program the reader starts must not carry the lock on after the reader ends.
    int fd = create == Create::Yes ? ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (fd < 0) // a lock file another user made, or a folder that takes no new files
        fd = ::open(lockName.constData(), O_RDONLY | O_CLOEXEC);
    FileDescriptor owned = fd >= 0 ? FileDescriptor(fd) : openFolder(QFileInfo(indexPath).absolutePath());
    if (!owned.isOpen())
        return;
    switch (tryLock(owned.get(), LockKind::Exclusive)) {
    case LockResult::Locked:
        state_ = State::Held;
        fd_ = std::move(owned);
        break;
    case LockResult::HeldElsewhere: state_ = State::HeldElsewhere; break;
    case LockResult::Failed: state_ = State::Unavailable; break;
    }
}

} // namespace vorundel
