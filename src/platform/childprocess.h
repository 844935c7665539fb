// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a helper program (posix_spawn, an argument list, never a shell), ending it and reading how it ended.
#pragma once
#include <QString>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vorundel {

struct SpawnSetup {
    // Descriptors the program finds open: {ours, the number it has there}. Every other one of
    // ours is closed on exec as this program opens them all.
    std::vector<std::pair<int, int>> descriptors;
    // Its whole environment, "NAME=value" each.
    std::vector<std::string> environment;
};

// Starts program with arguments (argv[0] is program), standard input and output on /dev/null
// unless setup gives them, standard error shared, every signal at its default and none blocked. The process id, or -1
// with the error number in error.
pid_t spawnProgram(
    const std::string& program, const std::vector<std::string>& arguments, const SpawnSetup& setup, int& error);

// The sanitizers' options of this process's environment ("ASAN_OPTIONS=…"), so that a helper
// given nothing else of it still reports as a sanitizer build's tests ask.
std::vector<std::string> sanitizerOptions();

// A copy of this process (fork): 0 in the copy, its id in the caller, -1 with errno set. The copy
// has only the calling thread.
pid_t forkProcess();
// This process's id.
pid_t currentProcess();

// SIGKILL; the process remains to be reaped.
void killProcess(pid_t pid);
// The wait status of pid once it has ended (waiting for that), -1 when it is not our child.
int reapProcess(pid_t pid);

// How a process ended, from its wait status.
struct ProcessEnd {
    explicit ProcessEnd(int waitStatus);
    static int exitedStatus(int code); // the wait status of a process that exited with code

    bool exited = false; // exitCode is what it returned
    int exitCode = -1;
    bool signalled = false; // signal ended it
    int signal = 0;
    bool outOfProcessorTime() const; // SIGXCPU: its CPU limit
    QString signalName() const; // "SIGSEGV"
};

} // namespace vorundel
