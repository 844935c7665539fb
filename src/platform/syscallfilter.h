// SPDX-License-Identifier: GPL-3.0-or-later
// A seccomp allow-list for a process that computes with the descriptors it holds and nothing else.
#pragma once
#include <cstdint>
#include <vector>

namespace vorundel {

struct SyscallAllowances {
    // Files may be opened for reading (never for writing or making one): only worth it where
    // Landlock holds the paths to a few folders.
    bool readOnlyOpens = false;
};

// Memory, reading and writing the descriptors held, messages on the sockets held (no new socket,
// no connection), memory files, time, threads, the process's own limits and signals, exit. Any
// other call fails with EPERM (clone3 with ENOSYS, so that threads are made with clone, whose
// flags can be checked).
class SyscallFilter {
public:
    // Compiles the filter, ahead of time: libseccomp's compiling is the costly part. False when
    // it cannot be.
    bool prepare(const SyscallAllowances& allowances);
    // Installs it for every thread of the process, from now on. Needs no_new_privs first and a
    // prepared filter; false when it did not take.
    bool apply() const;

private:
    std::vector<std::uint64_t> program_; // the BPF instructions, 8 bytes each
};

} // namespace vorundel
