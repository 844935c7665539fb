// SPDX-License-Identifier: GPL-3.0-or-later
// One writer per collection: an advisory lock beside the index, held while a reader has it open.
#pragma once
#include "platform/posixfile.h"

#include <QString>

namespace vorundel {

// flock on "<index>.lock" (or, where that file can be neither made nor opened, on the index's
// folder). Opened closed-on-exec, so a program the reader starts cannot carry the lock on. The kernel drops the lock
// when its holder ends in any way, so a crashed reader leaves no stale lock. The lock file itself is never deleted:
// deleting it would let two processes hold locks on two different files of that name.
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
    // Why the lock file was not used (a link leading out of the collection, a FIFO…), as the user
    // is told it; empty when it was, or could not be for an ordinary cause.
    const QString& refusal() const { return refusal_; }

private:
    FileDescriptor fd_;
    State state_ = State::Unavailable;
    QString refusal_;
};

} // namespace vorundel
