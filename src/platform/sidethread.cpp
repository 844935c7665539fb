// SPDX-License-Identifier: GPL-3.0-or-later
// A helper thread started away from its creator's CPU.
#include "platform/sidethread.h"

#include <sched.h>

namespace vorundel {

namespace {

void leaveCpu(int cpu)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || cpu >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    if (!CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(cpu, &allowed);
    // A failure leaves the thread where the kernel put it: slower, never wrong.
    (void)::sched_setaffinity(0, sizeof allowed, &allowed);
}

} // namespace

SideThread::SideThread(std::function<void()> work)
    : thread_([work = std::move(work), creatorCpu = ::sched_getcpu()] {
        leaveCpu(creatorCpu);
        work();
    })
{
}

SideThread::~SideThread()
{
    join();
}

void SideThread::join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace vorundel
