// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/largebuffer.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>

namespace vorundel {

// Serves big requests from an anonymous mapping and smaller ones, or those whose mapping fails,
// from new[]; the shared_ptr's deleter keeps the difference from the caller.
std::shared_ptr<std::byte[]> allocateLargeBuffer(std::size_t bytes)
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes >= 2 * kHugePage) {
        // One huge page more than asked, so the buffer can start on a huge-page boundary.
        const std::size_t mapped = bytes + kHugePage;
        void* const m = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            // Rounds up to a multiple of 2 MiB: 0x7f0000201000 becomes 0x7f0000400000.
            const auto address = (reinterpret_cast<std::uintptr_t>(m) + kHugePage - 1) & ~(kHugePage - 1);
            auto* const aligned = reinterpret_cast<std::byte*>(address);
            (void)::madvise(aligned, bytes, MADV_HUGEPAGE);
            // munmap needs the mapping's own start and full length, hence the captured m and
            // mapped.
            return std::shared_ptr<std::byte[]>(aligned, [m, mapped](std::byte*) { ::munmap(m, mapped); });
        }
    }
    return std::shared_ptr<std::byte[]>(new std::byte[std::max<std::size_t>(bytes, 1)]);
}

} // namespace vorundel
