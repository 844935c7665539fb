// SPDX-License-Identifier: GPL-3.0-or-later
// Seccomp allow-lists for a process that computes with the descriptors it holds and nothing else.
#pragma once
#include <cstdint>
#include <vector>

namespace vorundel {

struct SyscallAllowances {
    // Files may be opened for reading (never for writing or making one): only worth it where
    // Landlock holds the paths to a few folders.
    bool readOnlyOpens = false;
};

// prepare: memory, reading and writing the descriptors held, messages on the sockets held (no
// new socket, no connection), memory files, time, threads, the process's own limits and signals,
// exit. Any other call fails with EPERM (clone3 with ENOSYS, so that threads are made with clone,
// whose flags can be checked).
class SyscallFilter {
public:
    // Compiles the filter, ahead of time: libseccomp's compiling is the costly part. False when
    // it cannot be.
    bool prepare(const SyscallAllowances& allowances);
    // Narrower, for a process of one thread that answers requests on the socket and file it holds:
    // memory that is never executable, reading, sending and receiving on the descriptors held, its
    // own signals, exit. No file is opened, no socket, thread or process made, no descriptor
    // copied. sanitizerRunTime adds what AddressSanitizer's run-time needs; readOnlyOpens, files
    // opened read-only and a narrower filter installed over this one.
    bool prepareForAnswering(bool sanitizerRunTime, bool readOnlyOpens);
    // Installs it for every thread of the process, from now on. Needs no_new_privs first and a
    // prepared filter; false when it did not take.
    bool apply() const;

private:
    bool compile(void* filter); // a libseccomp filter context into program_
    std::vector<std::uint64_t> program_; // the BPF instructions, 8 bytes each
};

} // namespace vorundel
