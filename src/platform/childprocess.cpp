// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorundel {

pid_t spawnProgram(
    const std::string& program, const std::vector<std::string>& arguments, const SpawnSetup& setup, int& error)
{
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : setup.environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    bool given[2] = { false, false };
    for (const auto& [ours, theirs] : setup.descriptors) {
        posix_spawn_file_actions_adddup2(&actions, ours, theirs);
        if (theirs == STDIN_FILENO || theirs == STDOUT_FILENO)
            given[theirs] = true;
    }
    if (!given[STDIN_FILENO])
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!given[STDOUT_FILENO])
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The caller's signal handling and mask are not the program's.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    error = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return error == 0 ? pid : -1;
}

std::vector<std::string> sanitizerOptions()
{
    std::vector<std::string> options;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view v(*variable);
        const auto equals = v.find('=');
        if (equals != std::string_view::npos && v.substr(0, equals).ends_with("SAN_OPTIONS"))
            options.emplace_back(v);
    }
    return options;
}

pid_t forkProcess()
{
    return ::fork();
}

pid_t currentProcess()
{
    return ::getpid();
}

void killProcess(pid_t pid)
{
    if (pid > 0)
        ::kill(pid, SIGKILL);
}

int reapProcess(pid_t pid)
{
    int status = 0;
    pid_t result;
    while ((result = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) { }
    return result == pid ? status : -1;
}

ProcessEnd::ProcessEnd(int waitStatus)
    : exited(WIFEXITED(waitStatus))
    , exitCode(exited ? WEXITSTATUS(waitStatus) : -1)
    , signalled(WIFSIGNALED(waitStatus))
    , signal(signalled ? WTERMSIG(waitStatus) : 0)
{
}

int ProcessEnd::exitedStatus(int code)
{
    return W_EXITCODE(code, 0);
}

bool ProcessEnd::outOfProcessorTime() const
{
    return signalled && signal == SIGXCPU;
}

QString ProcessEnd::signalName() const
{
    const char* name = ::sigabbrev_np(signal);
    return name ? QStringLiteral("SIG%1").arg(QString::fromLatin1(name)) : QString::number(signal);
}

} // namespace vorundel
