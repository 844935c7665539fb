// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/confinement.h"

#include "platform/posixfile.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorundel {

namespace {

// Landlock's interface as the kernel defines it; the rights of later ABI versions are given only
// to a kernel that knows them.
constexpr std::uint32_t kCreateRulesetVersion = 1U << 0;
constexpr int kRulePathBeneath = 1;

constexpr std::uint64_t kFsReadFile = 1ULL << 2;
constexpr std::uint64_t kFsReadDir = 1ULL << 3;
constexpr std::uint64_t fileSystemRights(int abi)
{
    std::uint64_t rights = (1ULL << 13) - 1; // execute … make symlink
    if (abi >= 2)
        rights |= 1ULL << 13; // refer (link and rename across folders)
    if (abi >= 3)
        rights |= 1ULL << 14; // truncate
    if (abi >= 5)
        rights |= 1ULL << 15; // ioctl on devices
    return rights;
}
constexpr std::uint64_t kNetBindAndConnectTcp = (1ULL << 0) | (1ULL << 1); // from ABI 4
constexpr std::uint64_t kScopeAbstractSocketAndSignal = (1ULL << 0) | (1ULL << 1); // from ABI 6

struct RulesetAttributes {
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet;
    std::uint64_t scoped;
};

struct [[gnu::packed]] PathBeneathAttributes {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
};

long landlockCreateRuleset(const RulesetAttributes* attributes, std::size_t size, std::uint32_t flags)
{
    return ::syscall(SYS_landlock_create_ruleset, attributes, size, flags);
}

} // namespace

void keepOnlyDescriptors(std::vector<int> keep)
{
    std::sort(keep.begin(), keep.end());
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int standard = 0; standard < 3; ++standard)
        if (!std::binary_search(keep.begin(), keep.end(), standard) && null >= 0)
            ::dup2(null, standard); // never left closed: a descriptor opened later would take the number
    keep.insert(keep.end(), { 0, 1, 2 });
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    unsigned first = 0;
    for (int fd : keep) {
        if (fd < 0)
            continue;
        if (unsigned(fd) > first)
            ::syscall(SYS_close_range, first, unsigned(fd) - 1, 0U);
        first = unsigned(fd) + 1;
    }
    ::syscall(SYS_close_range, first, ~0U, 0U);
}

bool forbidNewPrivileges()
{
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

bool dieWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    return ::getppid() == parent;
}

namespace {

bool writeProcessFile(const char* path, const std::string& text)
{
    const FileDescriptor fd(::open(path, O_WRONLY | O_CLOEXEC));
    return fd.isOpen() && writeAll(fd.get(), text.data(), text.size()) == 0;
}

// The threads of this process, from /proc; 0 when it cannot be read.
int threadCount()
{
    const FileDescriptor fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    QByteArray status;
    if (!fd.isOpen() || readAll(fd.get(), status, 2048) != 0)
        return 0;
    const qsizetype at = status.indexOf("\nThreads:");
    return at < 0 ? 0 : status.mid(at + 9, status.indexOf('\n', at + 1) - at - 9).trimmed().toInt();
}

} // namespace

bool leaveNetwork()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // The process's own ids mapped in the new user namespace, so that it is still itself there
    // (an unmapped one could create no file); no other id is.
    writeProcessFile("/proc/self/setgroups", "deny");
    writeProcessFile("/proc/self/uid_map", std::to_string(uid) + ' ' + std::to_string(uid) + " 1");
    writeProcessFile("/proc/self/gid_map", std::to_string(gid) + ' ' + std::to_string(gid) + " 1");
    return true;
}

Confinement::Confinement() = default;
Confinement::~Confinement() = default;

void Confinement::prepareRuleset(const std::vector<QByteArray>& readable)
{
    const long abi = landlockCreateRuleset(nullptr, 0, kCreateRulesetVersion);
    if (abi < 1)
        return;
    RulesetAttributes attributes { fileSystemRights(int(abi)), abi >= 4 ? kNetBindAndConnectTcp : 0,
        abi >= 6 ? kScopeAbstractSocketAndSignal : 0 };
    const std::size_t size = abi >= 6 ? sizeof attributes
        : abi >= 4                    ? 2 * sizeof(std::uint64_t)
                                      : sizeof(std::uint64_t);
    ruleset_ = FileDescriptor(int(landlockCreateRuleset(&attributes, size, 0)));
    for (const QByteArray& folder : readable) {
        const FileDescriptor fd(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!fd.isOpen())
            continue; // a folder that is not there has nothing to read
        const PathBeneathAttributes rule { kFsReadFile | kFsReadDir, fd.get() };
        ::syscall(SYS_landlock_add_rule, ruleset_.get(), kRulePathBeneath, &rule, 0U);
    }
}

bool Confinement::prepare(const std::vector<QByteArray>& readable)
{
    prepareRuleset(readable);
    return withReadOnlyOpens_.prepare({ .readOnlyOpens = true }) && withoutOpens_.prepare({ .readOnlyOpens = false });
}

bool Confinement::prepareForAnswering(bool sanitizerRunTime, int readableFile)
{
    answering_ = true;
    prepareRuleset({});
    if (readableFile >= 0 && ruleset_.isOpen()) {
        const PathBeneathAttributes rule { kFsReadFile, readableFile };
        ::syscall(SYS_landlock_add_rule, ruleset_.get(), kRulePathBeneath, &rule, 0U);
    }
    opensUntilClosed_ = readableFile >= 0;
    return withoutOpens_.prepareForAnswering(sanitizerRunTime, false)
        && (!opensUntilClosed_ || withReadOnlyOpens_.prepareForAnswering(sanitizerRunTime, true));
}

bool Confinement::closeOpens() const
{
    return withoutOpens_.apply();
}

bool Confinement::apply(std::vector<int> keep)
{
    keep.push_back(ruleset_.get());
    keepOnlyDescriptors(keep);
    const bool oneThread = threadCount() == 1;
    if (!forbidNewPrivileges())
        return false;
    // Landlock binds the calling thread only: where others run, they could open what it allows,
    // so then nothing may be opened at all.
    fileSystemRestricted_
        = ruleset_.isOpen() && oneThread && ::syscall(SYS_landlock_restrict_self, ruleset_.get(), 0U) == 0;
    ruleset_.close();
    if (answering_ && opensUntilClosed_)
        return !fileSystemRestricted_ || withReadOnlyOpens_.apply(); // the rest at closeOpens
    return (fileSystemRestricted_ && !answering_ ? withReadOnlyOpens_ : withoutOpens_).apply();
}

} // namespace vorundel
