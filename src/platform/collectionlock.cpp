// SPDX-License-Identifier: GPL-3.0-or-later
// The collection lock: flock, never waiting, on a file beside the index.
#include "platform/collectionlock.h"

#include "platform/filelock.h"
#include "platform/folder.h"
#include "platform/outsidelink.h"
#include "platform/regularfile.h"

#include <QFileInfo>

#include <utility>

namespace vorundel {

CollectionLock::CollectionLock(const QString& indexPath, Create create)
{
    const QString lockPath = pathFor(indexPath);
    // A link is followed only where it stays in the collection, and never made to create its
    // target; one leading outside, or anything but a regular file, is not opened at all.
    const bool isLink = QFileInfo(lockPath).isSymLink();
    const QString outside = linkTargetOutsideFolder(lockPath);
    OpenedFile file;
    if (!outside.isEmpty()) {
        refusal_ = QStringLiteral("The lock file \"%1\" is a link to \"%2\", outside the collection folder; the "
                                  "folder is locked instead. To use the file, replace the link by the file.")
                       .arg(lockPath, outside);
    } else {
        if (create == Create::Yes)
            file = openRegularFile(lockPath, { OpenOptions::Access::ReadWrite, !isLink, isLink });
        // A lock file another user made, or a folder that takes no new files.
        if (!file.isOpen() && file.failure != OpenedFile::Failure::NotRegularFile)
            file = openRegularFile(lockPath, { OpenOptions::Access::Read, false, isLink });
        if (file.failure == OpenedFile::Failure::NotRegularFile)
            refusal_ = QStringLiteral("The lock file \"%1\" is %2, not a regular file; the folder is locked instead.")
                           .arg(lockPath, file.kind);
    }
    FileDescriptor owned = file.isOpen() ? std::move(file.fd) : openFolder(QFileInfo(indexPath).absolutePath());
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
