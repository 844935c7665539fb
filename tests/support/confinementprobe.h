// SPDX-License-Identifier: GPL-3.0-or-later
// What a test-built helper tries once confined, as code run inside a library on a hostile file
// could (each true when the system let it through), and the listening socket it tries to reach.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorundel::probe {

inline bool opens(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A Unix socket at path, as a session bus or a display server listens on.
inline bool connects(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

inline bool startsProgram()
{
    char program[] = "/bin/true";
    char* argv[] = { program, nullptr };
    pid_t pid = -1;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Replaces the process by /bin/true; returns only when that was refused.
inline void replaceItself()
{
    char program[] = "/bin/true";
    char* args[] = { program, nullptr };
    ::execve(program, args, environ);
}

// A Unix socket listening at path for the test's length.
struct Listener {
    int fd = -1;
    explicit Listener(const std::string& path)
        : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        listening
            = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0;
    }
    ~Listener() { ::close(fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool listening = false;
};

inline int heldDescriptors()
{
    int held = 0;
    for (int fd = 0; fd < 1024; ++fd)
        held += ::fcntl(fd, F_GETFD) >= 0;
    return held;
}

} // namespace vorundel::probe
