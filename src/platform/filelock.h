// SPDX-License-Identifier: GPL-3.0-or-later
// Advisory whole-file locks (flock), taken without waiting.
#pragma once

namespace vorundel {

enum class LockKind { Shared, Exclusive };
enum class LockResult {
    Locked,
    HeldElsewhere, // another open file description holds a lock that conflicts
    Failed, // the file system offers no locks, or another error
};

// One try, never blocking; a try that a signal interrupted is made again. The lock goes with the
// descriptor's last close.
LockResult tryLock(int fd, LockKind kind);

} // namespace vorundel
