// SPDX-License-Identifier: GPL-3.0-or-later
// What a process that reads untrusted files gives up before it does: descriptors, privileges, the
// network and the file system. Each step is irreversible; the system call filter is syscallfilter.h.
#pragma once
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

// Landlock: no path can be opened, made, removed, renamed, linked or executed from here on, but
// for reading what lies below the folders in readable. Where the kernel has it, also no TCP bind
// or connect, no abstract Unix socket and no signal outside the process. Needs
// forbidNewPrivileges first. False where the kernel has no Landlock (or it is switched off).
bool restrictFileSystem(const std::vector<QByteArray>& readable);

} // namespace vorundel
