// SPDX-License-Identifier: GPL-3.0-or-later
// Memory files (memfd) that carry pixels between processes, sealed so the receiver can trust them.
#pragma once
#include "platform/posixfile.h"

#include <cstddef>
#include <cstdint>

namespace vorundel {

// A memory file that can be sealed, closed on exec; closed with errno set when it cannot be made.
FileDescriptor createMemoryFile(const char* name);

// Seals fd against writing, shrinking, growing and further seals; true when it took.
bool sealMemoryFile(int fd);
// True when fd can be neither written nor resized by anyone any more.
bool isSealedMemoryFile(int fd);

// fd's size in bytes (fstat), or -1 with errno set.
std::int64_t fileSizeOf(int fd);

enum class Mapping {
    shared, // writes reach the file, its pages faulted in at once
    privateCopy, // readable and writable, writes stay in this process
};

// bytes of fd mapped, or nullptr with errno set; unmapMemory gives it back.
void* mapMemory(int fd, std::size_t bytes, Mapping mapping);
void unmapMemory(void* address, std::size_t bytes);

} // namespace vorundel
