// SPDX-License-Identifier: GPL-3.0-or-later
// Forked children under faults: file size limits, dropped privileges, private mounts.
#include "support/childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorundel::test {

std::string describe(const Outcome& o)
{
    if (o.signal)
        return "child died of signal " + std::to_string(o.signal) + " (" + strsignal(o.signal) + ")";
    return "child exit " + std::to_string(o.exitCode) + ": " + o.message;
}

Outcome waitForChild(pid_t pid, int readFd)
{
    Outcome o;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(readFd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            o.message.append(buf, static_cast<std::size_t>(n));
    ::close(readFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status))
        o.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        o.signal = WTERMSIG(status);
    return o;
}

Outcome runInChild(const Body& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return { 1, 0, "pipe failed" };
    const pid_t pid = ::fork();
    if (pid < 0)
        return { 1, 0, "fork failed" };
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("unexpected exception: ") + e.what();
        } catch (...) {
            result = "unexpected exception";
        }
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(result.empty() ? 0 : result.rfind("SKIP: ", 0) == 0 ? 77 : 1);
    }
    ::close(fds[1]);
    return waitForChild(pid, fds[0]);
}

// Every file the child writes is cut at `bytes`; the write then fails with EFBIG instead of the
// process dying of SIGXFSZ, as it would on a full disk (ENOSPC).
std::string limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit { bytes, bytes };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return std::string("SKIP: setrlimit: ") + std::strerror(errno);
    return {};
}

// Root ignores permission bits, so a test of a folder the user may not write runs as "nobody".
std::string becomeNobody()
{
    if (::geteuid() != 0)
        return {}; // permission bits already apply
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("SKIP: cannot drop privileges: ") + std::strerror(errno);
    // A system whose "/" is root's alone leaves an ordinary user nothing to test with.
    const char* env = std::getenv("TMPDIR");
    const std::string tmp = env && *env ? env : "/tmp";
    if (::access(tmp.c_str(), X_OK) != 0)
        return "SKIP: an ordinary user cannot reach " + tmp + ": " + std::strerror(errno);
    return {};
}

namespace {

// A private mount namespace for this child, so its mounts vanish with it.
std::string privateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("SKIP: no private mount namespace (unshare): ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("SKIP: cannot make mounts private: ") + std::strerror(errno);
    return {};
}

} // namespace

// folder becomes read-only in this child's view, as a CD or a write-protected stick would be.
std::string mountReadOnly(const std::filesystem::path& folder)
{
    if (std::string e = privateMounts(); !e.empty())
        return e;
    const char* p = folder.c_str();
    if (::mount(p, p, nullptr, MS_BIND, nullptr) != 0
        || ::mount(nullptr, p, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return std::string("SKIP: cannot bind-mount read-only: ") + std::strerror(errno);
    return {};
}

// folder becomes a small tmpfs of its own in this child's view, to be filled up for real ENOSPC.
std::string mountSmallDisk(const std::filesystem::path& folder, const char* size)
{
    if (std::string e = privateMounts(); !e.empty())
        return e;
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("SKIP: cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// Writes zeros to a new file until the disk says no.
void fillDisk(const std::filesystem::path& filler)
{
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f)
        return;
    static const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) { }
    std::fclose(f);
    // Whatever small remainder is left would be taken by the next write; take it now.
    if ((f = std::fopen((filler.string() + ".tail").c_str(), "wb"))) {
        while (std::fputc(0, f) != EOF && std::fflush(f) == 0) { }
        std::fclose(f);
    }
}

} // namespace vorundel::test
