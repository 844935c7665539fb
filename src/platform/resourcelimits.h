// SPDX-License-Identifier: GPL-3.0-or-later
// Limits a process sets on itself (setrlimit) before it reads a file it does not trust.
#pragma once
#include <cstdint>

namespace vorundel {

// seconds of processor time from now, whatever the process has used before: SIGXCPU then, the
// hard limit (SIGKILL) a second later.
void limitProcessorTimeFromNow(int seconds);
// The most address space the process may map.
void limitAddressSpace(std::int64_t bytes);
// No core file: a crash is expected now and then, and its dump is of no use.
void forbidCoreDumps();

} // namespace vorundel
