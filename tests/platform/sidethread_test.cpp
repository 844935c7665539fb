// SPDX-License-Identifier: GPL-3.0-or-later
// Side threads: started off their creator's CPU when there is another, on it when there is not.
#include "platform/sidethread.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>

using namespace vorundel;

namespace {

cpu_set_t affinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

// Restores the calling thread's CPUs when the test ends.
class KeepAffinity {
public:
    KeepAffinity()
        : saved_(affinity())
    {
    }
    ~KeepAffinity() { ::sched_setaffinity(0, sizeof saved_, &saved_); }

private:
    cpu_set_t saved_;
};

} // namespace

TEST(SideThread, RunsOnEveryCpuOfItsCreatorButTheOneItWasMadeOn)
{
    const cpu_set_t creator = affinity();
    if (CPU_COUNT(&creator) < 2)
        GTEST_SKIP() << "this test may run on one CPU only";
    cpu_set_t inside;
    CPU_ZERO(&inside);
    SideThread([&] { inside = affinity(); }).join();
    EXPECT_EQ(CPU_COUNT(&inside), CPU_COUNT(&creator) - 1);
    cpu_set_t both;
    CPU_AND(&both, &inside, &creator);
    EXPECT_TRUE(CPU_EQUAL(&both, &inside)) << "a CPU its creator may not use";
}

TEST(SideThread, OnTheCreatorsOnlyCpuItRunsThere)
{
    KeepAffinity keep;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    cpu_set_t inside;
    CPU_ZERO(&inside);
    std::atomic<int> runs = 0;
    {
        SideThread thread([&] {
            inside = affinity();
            ++runs;
        });
    } // the destructor waits for the work
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(CPU_EQUAL(&inside, &one));
}
