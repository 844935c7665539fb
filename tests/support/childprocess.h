// SPDX-License-Identifier: GPL-3.0-or-later
// Running a piece of the reader in a forked child under a fault the parent cannot afford (a file
// size limit, dropped privileges, a private read-only mount) and reporting back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace vorundel::test {

// What a child body returns: empty when all held, otherwise what went wrong. A text starting with
// "SKIP: " means the fault could not be set up here.
using Body = std::function<std::string()>;

struct Outcome {
    int exitCode = -1; // -1 when killed by a signal
    int signal = 0;
    std::string message;
    bool skipped() const { return exitCode == 77; }
    bool ok() const { return exitCode == 0; }
};

std::string describe(const Outcome& o);

// Collects what a child wrote to readFd (closing it) and how it ended.
Outcome waitForChild(pid_t pid, int readFd);

// Runs body in a forked child and waits for it. Exceptions in the child are failures.
Outcome runInChild(const Body& body);

// Every file the child writes is cut at `bytes`; the write then fails with EFBIG instead of the
// process dying of SIGXFSZ, as it would on a full disk (ENOSPC).
std::string limitFileSize(rlim_t bytes);

// Root ignores permission bits, so a test of a folder the user may not write runs as "nobody".
std::string becomeNobody();

// folder becomes read-only in this child's view, as a CD or a write-protected stick would be.
std::string mountReadOnly(const std::filesystem::path& folder);

// folder becomes a small tmpfs of its own in this child's view, to be filled up for real ENOSPC.
std::string mountSmallDisk(const std::filesystem::path& folder, const char* size);

// Writes zeros to a new file until the disk says no.
void fillDisk(const std::filesystem::path& filler);

} // namespace vorundel::test

// Run the body in a child; skip the test when the child could not set up its fault.
#define EXPECT_IN_CHILD(...)                                                                                           \
    do {                                                                                                               \
        const vorundel::test::Outcome outcome_ = vorundel::test::runInChild(__VA_ARGS__);                              \
        if (outcome_.skipped())                                                                                        \
            GTEST_SKIP() << outcome_.message;                                                                          \
        EXPECT_TRUE(outcome_.ok()) << vorundel::test::describe(outcome_);                                              \
    } while (0)
