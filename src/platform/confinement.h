// SPDX-License-Identifier: GPL-3.0-or-later
// What a process that reads untrusted files gives up before it does: descriptors, privileges, the
// network and the file system. Each step is irreversible.
#pragma once
#include "platform/posixfile.h"
#include "platform/syscallfilter.h"

#include <QByteArray>

#include <sys/types.h>
#include <vector>

namespace vorundel {

// Standard input, output and error onto /dev/null unless kept, and every other descriptor but
// those in keep closed.
void keepOnlyDescriptors(std::vector<int> keep);

// PR_SET_NO_NEW_PRIVS: no program run from here on gains privileges (set-user-ID, file
// capabilities). True when it took.
bool forbidNewPrivileges();

// SIGKILL when the parent thread ends; false when parent has ended already.
bool dieWithParent(pid_t parent);

// Into a network namespace of its own, which has no interface but a loopback that is down (a user
// namespace is made for it, as an unprivileged process must). Only a process of one thread can.
// False where user namespaces are not allowed: the process stays where it was.
bool leaveNetwork();

// The rest, prepared ahead (everything that needs files or takes time) and applied at once: the
// descriptors but those kept closed, no_new_privs, Landlock where the kernel has it (no path can
// be opened, made, removed, renamed, linked or executed, but for reading below the readable
// folders; from Landlock ABI 4 also no TCP bind or connect, from ABI 6 no abstract Unix socket and
// no signal out of the process) and the system call filter (syscallfilter.h) on every thread;
// files may be opened read-only only where Landlock holds the paths for every thread.
class Confinement {
public:
    Confinement();
    ~Confinement();
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;

    // False when the filter cannot be made: the process must not be given untrusted input.
    bool prepare(const std::vector<QByteArray>& readable);
    // As prepare, for a process of one thread that only answers requests on what it holds: the
    // filter is SyscallFilter::prepareForAnswering's, and no path is readable but the file open on
    // readableFile (-1: none). With a readable file, apply lets the process open it read-only
    // (the filter then allows read-only opens, where Landlock holds the paths, and no filter is
    // installed where it does not) until closeOpens.
    bool prepareForAnswering(bool sanitizerRunTime, int readableFile = -1);
    // After apply: the filter without opens, for the rest of the process's life.
    bool closeOpens() const;
    // False when the process could not be confined: it must not go on.
    bool apply(std::vector<int> keep);
    // After apply: whether Landlock holds the paths.
    bool fileSystemRestricted() const { return fileSystemRestricted_; }

private:
    void prepareRuleset(const std::vector<QByteArray>& readable);

    FileDescriptor ruleset_; // Landlock's, closed once applied
    SyscallFilter withReadOnlyOpens_, withoutOpens_;
    bool fileSystemRestricted_ = false;
    bool answering_ = false;
    bool opensUntilClosed_ = false;
};

} // namespace vorundel
