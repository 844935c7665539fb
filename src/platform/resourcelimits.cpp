// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resourcelimits.h"

#include <sys/resource.h>

namespace vorundel {

// Sets soft and hard limits together; RLIMIT_CPU counts from the process's start, so time already
// spent is added.
void limitProcessorTimeFromNow(int seconds)
{
    rusage used {};
    ::getrusage(RUSAGE_SELF, &used);
    // With 3 s user and 1 s system time, spent is 5; 10 more seconds give limits 15 and 16.
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    const rlimit cpu { spent + rlim_t(seconds), spent + rlim_t(seconds) + 1 };
    ::setrlimit(RLIMIT_CPU, &cpu);
}

void limitAddressSpace(std::int64_t bytes)
{
    const rlimit as { rlim_t(bytes), rlim_t(bytes) };
    ::setrlimit(RLIMIT_AS, &as);
}

void forbidCoreDumps()
{
    const rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace vorundel
