// Helpers for the fault tests: run a piece of the reader in a forked child under a fault the parent
// cannot afford (a file size limit, dropped privileges, a private read-only mount) and report back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace faultkit {

// A folder under the temporary directory that an unprivileged user may enter, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "vorundel-faults-XXXXXX").string();
        if (!::mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = templ;
        ::chmod(path_.c_str(), 0755);
    }
    ~TempFolder()
    {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            ::chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + p.string());
}

// Files in a folder other than the ones named: what a failed or killed write left behind.
inline std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::vector<std::string>& keep)
{
    std::vector<std::string> stray;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (std::find(keep.begin(), keep.end(), e.path().filename().string()) == keep.end())
            stray.push_back(e.path().filename().string());
    return stray;
}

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

inline std::string describe(const Outcome& o)
{
    if (o.signal)
        return "child died of signal " + std::to_string(o.signal) + " (" + strsignal(o.signal) + ")";
    return "child exit " + std::to_string(o.exitCode) + ": " + o.message;
}

inline Outcome wait(pid_t pid, int readFd)
{
    Outcome o;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(readFd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            o.message.append(buf, static_cast<std::size_t>(n));
    ::close(readFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        o.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        o.signal = WTERMSIG(status);
    return o;
}

// Runs body in a forked child and waits for it. Exceptions in the child are failures.
inline Outcome runInChild(const Body& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {1, 0, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {1, 0, "fork failed"};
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
    return wait(pid, fds[0]);
}

// Every file the child writes is cut at `bytes`; the write then fails with EFBIG instead of the
// process dying of SIGXFSZ, as it would on a full disk (ENOSPC).
inline std::string limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return std::string("SKIP: setrlimit: ") + std::strerror(errno);
    return {};
}

// Root ignores permission bits, so a test of a folder the user may not write runs as "nobody".
inline std::string becomeNobody()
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

// A private mount namespace for this child, so its mounts vanish with it.
inline std::string privateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("SKIP: no private mount namespace (unshare): ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("SKIP: cannot make mounts private: ") + std::strerror(errno);
    return {};
}

// folder becomes read-only in this child's view, as a CD or a write-protected stick would be.
inline std::string mountReadOnly(const std::filesystem::path& folder)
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
inline std::string mountSmallDisk(const std::filesystem::path& folder, const char* size)
{
    if (std::string e = privateMounts(); !e.empty())
        return e;
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("SKIP: cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// Writes zeros to a new file until the disk says no.
inline void fillDisk(const std::filesystem::path& filler)
{
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f)
        return;
    static const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    std::fclose(f);
    // Whatever small remainder is left would be taken by the next write; take it now.
    if ((f = std::fopen((filler.string() + ".tail").c_str(), "wb"))) {
        while (std::fputc(0, f) != EOF && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
}

} // namespace faultkit

// Run the body in a child; skip the test when the child could not set up its fault.
#define EXPECT_IN_CHILD(...)                                                                     \
    do {                                                                                          \
        const faultkit::Outcome outcome_ = faultkit::runInChild(__VA_ARGS__);                        \
        if (outcome_.skipped())                                                                   \
            GTEST_SKIP() << outcome_.message;                                                     \
        EXPECT_TRUE(outcome_.ok()) << faultkit::describe(outcome_);                               \
    } while (0)
