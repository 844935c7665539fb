// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <cerrno>
#include <sys/file.h>

namespace vorundel {

// Maps flock's outcome to a LockResult: LOCK_NB makes a conflicting lock come back at once as
// EWOULDBLOCK, and only EINTR leads to another try.
LockResult tryLock(int fd, LockKind kind)
{
    const int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int r;
    do
        r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    if (r == 0)
        return LockResult::Locked;
    return errno == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Failed;
}

} // namespace vorundel
