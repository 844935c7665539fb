// SPDX-License-Identifier: GPL-3.0-or-later
// A helper thread started away from its creator's CPU.
#include "platform/sidethread.h"

#include <sched.h>

#include <cerrno>
#include <system_error>

namespace vorundel {

namespace {

// The CPUs the caller may run on without the one it runs on now; false when that leaves none.
bool otherCpus(cpu_set_t& allowed)
{
    const int cpu = ::sched_getcpu();
    CPU_ZERO(&allowed);
    if (cpu < 0 || cpu >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    if (!CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return false;
    CPU_CLR(cpu, &allowed);
    return true;
}

} // namespace

SideThread::SideThread(std::function<void()> work)
    : work_(std::move(work))
{
    pthread_attr_t attributes;
    int rc = ::pthread_attr_init(&attributes);
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), "pthread_attr_init");
    cpu_set_t others;
    const bool away = otherCpus(others) && ::pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0;
    rc = ::pthread_create(&thread_, &attributes, &SideThread::run, this);
    ::pthread_attr_destroy(&attributes);
    // A set of CPUs the kernel refuses (a cpuset changed meanwhile) leaves the thread where the
    // kernel puts it: slower, never wrong.
    if (rc == EINVAL && away)
        rc = ::pthread_create(&thread_, nullptr, &SideThread::run, this);
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), "pthread_create");
    joinable_ = true;
}

SideThread::~SideThread()
{
    join();
}

void SideThread::join()
{
    if (!joinable_)
        return;
    joinable_ = false;
    ::pthread_join(thread_, nullptr);
}

void* SideThread::run(void* self) noexcept
{
    static_cast<SideThread*>(self)->work_();
    return nullptr;
}

} // namespace vorundel
