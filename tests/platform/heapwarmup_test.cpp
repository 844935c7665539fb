// SPDX-License-Identifier: GPL-3.0-or-later
// Heap warm-up: a block of the warmed size is then written without page faults; the warm-up stops
// when asked, and on a single CPU it does not start.
#include "platform/heapwarmup.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

using namespace vorundel;

namespace {

constexpr std::size_t kBytes = 4 << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif
#else
constexpr bool kSanitizedHeap = false;
#endif

long pageFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

bool onOneCpu()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return ::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2;
}

} // namespace

TEST(HeapWarmup, ABlockOfTheWarmedSizeIsThenWrittenWithoutPageFaults)
{
    if (kSanitizedHeap)
        GTEST_SKIP() << "the sanitizer's allocator is not the one warmed";
    if (onOneCpu())
        GTEST_SKIP() << "the warm-up is off on one CPU";
    warmHeap(kBytes, [] { return false; });
    const std::size_t size = kBytes * 3 / 4; // as large as a main window's backing store, and more
    const long page = ::sysconf(_SC_PAGESIZE);
    const long before = pageFaults();
    auto* block = static_cast<volatile char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    for (std::size_t at = 0; at < size; at += std::size_t(page))
        block[at] = 1;
    const long faults = pageFaults() - before;
    std::free(const_cast<char*>(block));
    // Unwarmed, every page of it faults.
    EXPECT_LT(faults, long(size / std::size_t(page)) / 20);
}

TEST(HeapWarmup, StopsWhenAskedAndOnOneCpuDoesNotStart)
{
    if (!onOneCpu()) {
        int asked = 0;
        warmHeap(kBytes, [&] { return ++asked == 3; });
        EXPECT_EQ(asked, 3);
    }
    cpu_set_t saved;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    int asked = 0;
    warmHeap(kBytes, [&] {
        ++asked;
        return false;
    });
    ::sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_EQ(asked, 0);
}
