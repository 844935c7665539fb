// SPDX-License-Identifier: GPL-3.0-or-later
// One writer per collection: an advisory lock beside the index, held while a reader has it open.
#pragma once
#include "platform/posixfile.h"

#include <QString>

namespace vorundel {

// flock on "<index>.lock" (or, where that file can be neither made nor opened, on the index's
// folder). The kernel drops the lock when its holder ends in any way, so a crashed reader leaves
// no stale lock. The lock file itself is never deleted: deleting it would let two processes hold
// locks on two different files of that name.
class CollectionLock {
public:
    enum class State {
        Held,
        HeldElsewhere, // another process holds it
        Unavailable, // neither the lock file nor the folder could be opened
    };

    static QString pathFor(const QString& indexPath) { return indexPath + QStringLiteral(".lock"); }

    enum class Create { Yes, No };

    // Tries once, without waiting. With Create::No a missing lock file is not made (a tool that
    // only checks for readers leaves nothing behind); the folder is locked then, as a reader
    // does that could not make the file either.
    explicit CollectionLock(const QString& indexPath, Create create = Create::Yes);
    CollectionLock(const CollectionLock&) = delete;
    CollectionLock& operator=(const CollectionLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }

private:
    FileDescriptor fd_;
    State state_ = State::Unavailable;
};

} // namespace vorundel
