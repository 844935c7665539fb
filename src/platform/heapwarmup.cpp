// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/heapwarmup.h"

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vorundel {

void warmHeap(std::size_t bytes, const std::function<bool()>& stop)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return;
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // glibc maps every block from 128 KiB up afresh (a backing store, a font table) and gives a
    // free top of the heap above 128 KiB back to the system at the next free.
    ::mallopt(M_MMAP_THRESHOLD, int(bytes));
    ::mallopt(M_TRIM_THRESHOLD, int(2 * bytes));
#endif
    constexpr std::size_t step = 64 * 1024; // well under the threshold: from the heap's top
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<void*> blocks;
    blocks.reserve(bytes / step);
    for (std::size_t written = 0; written + step <= bytes && !stop(); written += step) {
        auto* block = static_cast<volatile char*>(std::malloc(step));
        if (!block)
            break;
        for (std::size_t at = 0; at < step; at += page)
            block[at] = 0;
        blocks.push_back(const_cast<char*>(block));
    }
    // Back into the heap's free top, whose pages stay written.
    for (void* block : blocks)
        std::free(block);
}

} // namespace vorundel
