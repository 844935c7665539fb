// SPDX-License-Identifier: GPL-3.0-or-later
// A seccomp allow-list for a process that computes with the descriptors it holds and nothing else.
#pragma once

namespace vorundel {

struct SyscallAllowances {
    // Files may be opened for reading (never for writing or making one): only worth it where
    // restrictFileSystem holds the paths to a few folders.
    bool readOnlyOpens = false;
};

// From here on, for this thread and all it starts: memory, reading and writing the descriptors
// held, messages on the sockets held (no new socket, no connection), memory files, time, threads,
// the process's own limits and signals, exit. Any other call fails with EPERM (clone3 with
// ENOSYS, so that threads are made with clone, whose flags can be checked). Needs
// forbidNewPrivileges first. False when the filter could not be installed.
bool restrictSystemCalls(const SyscallAllowances& allowances);

} // namespace vorundel
