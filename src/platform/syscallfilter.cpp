// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/syscallfilter.h"

#include "platform/sharedmemory.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorundel {

namespace {

// By name, so that libseccomp gives each architecture its own numbers.
constexpr const char* kAllowed[] = {
    // memory
    "brk",
    "mmap",
    "munmap",
    "mremap",
    "mprotect",
    "madvise",
    "membarrier",
    // descriptors held
    "read",
    "pread64",
    "readv",
    "write",
    "pwrite64",
    "writev",
    "lseek",
    "close",
    "fstat",
    "newfstatat",
    "statx",
    "fcntl",
    "ftruncate",
    "memfd_create",
    "dup",
    "dup3",
    // wake-ups between its own threads (the event loop each thread of Qt's pool makes)
    "eventfd2",
    "pipe2",
    // messages on the sockets held
    "sendmsg",
    "sendto",
    "recvmsg",
    "recvfrom",
    "poll",
    "ppoll",
    "shutdown",
    // time
    "clock_gettime",
    "clock_getres",
    "clock_nanosleep",
    "nanosleep",
    "gettimeofday",
    // threads and signals of its own
    "futex",
    "set_robust_list",
    "rseq",
    "sched_yield",
    "sched_getaffinity",
    "gettid",
    "getpid",
    "getppid",
    "rt_sigaction",
    "rt_sigprocmask",
    "rt_sigreturn",
    "sigaltstack",
    "restart_syscall",
    // its own accounting
    "getrusage",
    "getrlimit",
    "getrandom",
    "getuid",
    "geteuid",
    "getgid",
    "getegid",
    "uname",
    // ending
    "exit",
    "exit_group",
};

// One thread answering requests: memory (mmap and mprotect without PROT_EXEC, a rule of their
// own), reading the file it holds, its socket, its own signals, exit.
constexpr const char* kAnswering[] = {
    "brk",
    "munmap",
    "mremap",
    "madvise",
    "read",
    "pread64",
    "readv",
    "lseek",
    "write", // standard error, which is /dev/null but in a sanitizer build
    "writev",
    "close",
    "sendto",
    "recvfrom",
    "clock_gettime",
    "getpid",
    "gettid",
    "rt_sigaction",
    "rt_sigprocmask",
    "rt_sigreturn",
    "restart_syscall",
    "exit",
    "exit_group",
};

// What AddressSanitizer's run-time asks for besides, in a build that has it: the locks its reports
// take (without them a report ends in "The futex facility returned an unexpected error code").
constexpr const char* kSanitizerRunTime[] = {
    "futex",
};

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

bool allow(scmp_filter_ctx filter, const char* name)
{
    const int number = seccomp_syscall_resolve_name(name);
    return number == __NR_SCMP_ERROR || seccomp_rule_add(filter, SCMP_ACT_ALLOW, number, 0) == 0;
}

template <std::size_t N> bool allowAll(scmp_filter_ctx filter, const char* const (&names)[N])
{
    bool built = true;
    for (const char* name : names)
        built = allow(filter, name) && built;
    return built;
}

// Argument `argument` equal to value; libseccomp's SCMP_A0(SCMP_CMP_EQ, v) leaves the second
// datum to the compiler's zeroing, which clang warns of.
constexpr scmp_arg_cmp argumentIs(unsigned argument, scmp_datum_t value)
{
    return { argument, SCMP_CMP_EQ, value, 0 };
}

// Signals to itself only: abort() raises SIGABRT so.
bool allowSignalsToItself(scmp_filter_ctx f)
{
    const pid_t self = ::getpid();
    bool built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, argumentIs(0, scmp_datum_t(self))) == 0;
    built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, argumentIs(0, scmp_datum_t(self))) == 0 && built;
    return built;
}

// Files opened for reading, never for writing or making one.
bool allowReadOnlyOpens(scmp_filter_ctx f)
{
    constexpr scmp_datum_t writing = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | O_TMPFILE;
    return seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, writing, 0)) == 0
        && seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, writing, 0)) == 0;
}

} // namespace

bool SyscallFilter::prepareForAnswering(bool sanitizerRunTime, bool readOnlyOpens)
{
    program_.clear();
    const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)), seccomp_release);
    if (!filter)
        return false;
    scmp_filter_ctx f = filter.get();
    bool built = allowAll(f, kAnswering);
    if (sanitizerRunTime)
        built = allowAll(f, kSanitizerRunTime) && built;
    // No page of code can be made: what a damaged file smuggles in stays data.
    built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0
        && built;
    built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0
        && built;
    built = allowSignalsToItself(f) && built;
    if (readOnlyOpens)
        built = allowReadOnlyOpens(f) && allow(f, "seccomp") && built;
    return built && compile(f);
}

bool SyscallFilter::prepare(const SyscallAllowances& allowances)
{
    program_.clear();
    const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)), seccomp_release);
    if (!filter)
        return false;
    scmp_filter_ctx f = filter.get();
    bool built = allowAll(f, kAllowed);
    // Limits of this process alone (setrlimit is prlimit64 on pid 0).
    built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1, argumentIs(0, 0)) == 0 && built;
    built = allowSignalsToItself(f) && built;
    // Threads name themselves.
    built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, argumentIs(0, PR_SET_NAME)) == 0 && built;
    // Threads, never processes: clone with CLONE_THREAD; clone3 keeps its flags in memory a filter
    // cannot read, so it is said not to exist and the C library falls back on clone.
    built = seccomp_rule_add(f, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                SCMP_A0(SCMP_CMP_MASKED_EQ, scmp_datum_t(CLONE_THREAD), scmp_datum_t(CLONE_THREAD)))
            == 0
        && built;
    built = seccomp_rule_add(f, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0 && built;
    if (allowances.readOnlyOpens)
        built = allowReadOnlyOpens(f) && built;
    return built && compile(f);
}

bool SyscallFilter::compile(void* filter)
{
    // Exported through a memory file: libseccomp 2.5 writes its program to a descriptor only.
    const FileDescriptor out = createMemoryFile("seccomp");
    if (!out.isOpen() || seccomp_export_bpf(filter, out.get()) != 0)
        return false;
    const std::int64_t bytes = fileSizeOf(out.get());
    if (bytes <= 0 || bytes % sizeof(sock_filter) != 0)
        return false;
    program_.resize(std::size_t(bytes) / sizeof(sock_filter));
    return ::pread(out.get(), program_.data(), std::size_t(bytes), 0) == bytes;
}

bool SyscallFilter::apply() const
{
    if (program_.empty())
        return false;
    const sock_fprog program { static_cast<unsigned short>(program_.size()),
        reinterpret_cast<sock_filter*>(const_cast<std::uint64_t*>(program_.data())) };
    // Every thread, also those Qt started while the process warmed up.
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

} // namespace vorundel
