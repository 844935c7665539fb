// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sharedmemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace vorundel {

namespace {
// Wraps the life of a memory file: created sealable, filled through a shared mapping, sealed, then
// checked and mapped by its receiver. A writable shared mapping must be unmapped before sealing,
// or the write seal is refused.
constexpr int kFinalSeals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
}

FileDescriptor createMemoryFile(const char* name)
{
    return FileDescriptor(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
}

bool sealMemoryFile(int fd)
{
    return ::fcntl(fd, F_ADD_SEALS, kFinalSeals | F_SEAL_SEAL) == 0;
}

bool isSealedMemoryFile(int fd)
{
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // F_SEAL_SEAL is not asked for: seals can be added but not removed, so these three hold
    // regardless.
    return seals >= 0 && (seals & kFinalSeals) == kFinalSeals;
}

std::int64_t fileSizeOf(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

void* mapMemory(int fd, std::size_t bytes, Mapping mapping)
{
    const int flags = mapping == Mapping::shared ? MAP_SHARED | MAP_POPULATE : MAP_PRIVATE;
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, fd, 0);
    return address == MAP_FAILED ? nullptr : address;
}

void unmapMemory(void* address, std::size_t bytes)
{
    if (address)
        ::munmap(address, bytes);
}

} // namespace vorundel
