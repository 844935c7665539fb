// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes through interrupting signals, short pipes, full and endless devices; descriptors closed
// once.
#include "platform/posixfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vorundel;

namespace {

// F_GETFD changes nothing and fails on a number that is not open. The kernel reuses numbers, so
// the answer only tells about the old descriptor if nothing was opened since it was closed.
bool isOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// A child writes the parts to a pipe with pauses between them, so that the parent's read blocks.
pid_t writeInParts(int fd, const std::vector<std::string>& parts)
{
    // The child inherits a copy of the write end. The caller must close its own copy, or the
    // reader never sees the end, and must wait for the returned pid.
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it runs none of the test program's exit handlers and
    // flushes none of its inherited buffers.
    if (pid == 0) {
        for (const std::string& part : parts) {
            ::usleep(100 * 1000);
            (void)!::write(fd, part.data(), part.size());
        }
        ::_exit(0);
    }
    return pid;
}

// An empty handler is needed: SIG_IGN would not interrupt a blocked call, and the default action
// of SIGUSR1 would end the process.
void ignoreSignal(int) { }

// While the calling thread reads, another one keeps interrupting it with a signal whose handler does
// not restart system calls: every blocked read() returns EINTR.
class Interrupter {
public:
    // The thread that constructs the object is the one interrupted. The handler is installed
    // before the sending thread starts, because an earlier signal would end the process.
    Interrupter()
        : target_(::pthread_self())
    {
        struct sigaction action { };
        action.sa_handler = ignoreSignal;
        action.sa_flags = 0; // no SA_RESTART
        ::sigaction(SIGUSR1, &action, &previous_);
        thread_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ::pthread_kill(target_, SIGUSR1);
                // Counts the signals sent, not the calls that really returned EINTR.
                ++sent_;
            }
        });
    }
    // The order matters: the thread is stopped and joined before the old action returns, or a late
    // signal would meet that action.
    ~Interrupter()
    {
        stop_ = true;
        thread_.join();
        ::sigaction(SIGUSR1, &previous_, nullptr);
    }
    int sent() const { return sent_; }

private:
    pthread_t target_;
    struct sigaction previous_ { };
    // Written by one thread and read by the other, so both this and the counter are atomic.
    std::atomic<bool> stop_ { false };
    std::atomic<int> sent_ { 0 };
    std::thread thread_;
};

TEST(PosixFileReadAll, KeepsReadingThroughSignalsAndShortPipeReads)
{
    struct Case {
        const char* name;
        bool intoByteArray;
    };
    for (const Case c : { Case { "buffer", false }, Case { "byte array", true } }) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The parts come after about 100, 200 and 300 ms. With a signal every 20 ms that makes
        // around 15, well above the 3 demanded below.
        const pid_t child = writeInParts(fds[1], { "first ", "second ", "third" });
        ::close(fds[1]);
        FileDescriptor in(fds[0]);
        std::string got;
        int sent = 0;
        {
            // Lives only around the reads, so that the waitpid after this block is not
            // interrupted.
            Interrupter interrupter;
            if (c.intoByteArray) {
                QByteArray bytes("kept:");
                // The 4 does not cap the read: all 18 bytes must arrive, appended after the
                // "kept:" already there.
                ASSERT_EQ(readAll(in.get(), bytes, 4), 0) << std::strerror(errno);
                got = bytes.toStdString();
            } else {
                char buffer[64];
                const ssize_t n = readAll(in.get(), buffer, sizeof buffer);
                ASSERT_GE(n, 0) << std::strerror(errno);
                // The raw buffer has nothing to keep, so the prefix is added by hand and both
                // cases share one expected string.
                got = std::string("kept:") + std::string(buffer, std::size_t(n));
            }
            sent = interrupter.sent();
        }
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(got, "kept:first second third");
        EXPECT_GT(sent, 3) << "the reads were never interrupted; the test proves nothing";
    }
}

TEST(PosixFileReadAll, StopsAtTheSizeAskedForOrTheEnd)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "abcdef", 6), 6);
    ::close(fds[1]);
    FileDescriptor in(fds[0]);
    char buffer[8] = {};
    // Of six bytes the first call takes "abcd", the next gets the remaining two although it has
    // room for eight, and the last returns 0.
    EXPECT_EQ(readAll(in.get(), buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(readAll(in.get(), buffer, sizeof buffer), 2) << "the end of the file comes first";
    EXPECT_EQ(readAll(in.get(), buffer, sizeof buffer), 0);
}

TEST(PosixFileReadAll, AnEndlessDeviceStopsAtTheLimit)
{
    FileDescriptor zero(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(zero.isOpen());
    QByteArray bytes;
    // This overload returns the error number itself. The last argument is the limit, here 1 MiB.
    EXPECT_EQ(readAll(zero.get(), bytes, 0, 1 << 20), EFBIG);
    // The array may run past the limit, but only by about 64 KiB.
    EXPECT_LT(bytes.size(), (1 << 20) + 65536 + 2);
}

TEST(PosixFileReadAll, AFailedReadGivesItsErrnoAndKeepsWhatWasThere)
{
    // A folder can be opened for reading, but read() on it fails with EISDIR, which gives a
    // dependable error.
    FileDescriptor folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.isOpen());
    QByteArray bytes("old");
    EXPECT_EQ(readAll(folder.get(), bytes, 100), EISDIR);
    EXPECT_EQ(bytes, QByteArray("old"));
    char buffer[4];
    // Cleared so that an EISDIR left by the call above cannot satisfy the check. The raw overload
    // returns -1 and reports through errno.
    errno = 0;
    EXPECT_EQ(readAll(folder.get(), buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EISDIR);
}

// A pipe takes 64 KiB at a time; the rest waits for a reader that is slow, while signals interrupt.
TEST(PosixFileWriteAll, WritesEverythingThroughSignalsAndShortPipeWrites)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes(1 << 20, 'x');
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[1]);
        // At 4096 bytes and 1 ms a turn, 1 MiB takes at least 256 turns, so the writer is held up
        // long enough for more than three signals.
        std::size_t total = 0;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                total += std::size_t(n);
            ::usleep(1000);
        }
        ::_exit(total == bytes.size() ? 0 : 1);
    }
    ::close(fds[0]);
    FileDescriptor out(fds[1]);
    int sent = 0;
    {
        Interrupter interrupter;
        EXPECT_EQ(writeAll(out.get(), bytes.data(), bytes.size()), 0);
        sent = interrupter.sent();
    }
    // The child reads until the end of the pipe, which comes only when the last write end is
    // closed. Waiting for it before this close would hang.
    out.close();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader did not get every byte";
    EXPECT_GT(sent, 3) << "the writes were never interrupted; the test proves nothing";
}

TEST(PosixFileWriteAll, AtAnOffsetOrTheEndAndAFullDiskSaysSo)
{
    char name[] = "/tmp/writeallXXXXXX";
    FileDescriptor file(::mkstemp(name));
    ASSERT_TRUE(file.isOpen());
    ::unlink(name);
    EXPECT_EQ(writeAll(file.get(), "abcdef", 6), 0);
    // Writes at offset 1 and gives "aXYdef"; the position stays at 6, so the next write appends
    // "gh" for "aXYdefgh".
    EXPECT_EQ(writeAll(file.get(), "XY", 2, 1), 0);
    EXPECT_EQ(writeAll(file.get(), "gh", 2), 0) << "an offset write leaves the position where it was";
    // Zeroed and larger than the file, so the eight bytes read are followed by a terminator for
    // std::string.
    char buffer[16] = {};
    EXPECT_EQ(::pread(file.get(), buffer, sizeof buffer, 0), 8);
    EXPECT_EQ(std::string(buffer), "aXYdefgh");
    EXPECT_EQ(truncateFile(file.get(), 3), 0);
    EXPECT_EQ(syncFile(file.get()), 0);
    EXPECT_EQ(::pread(file.get(), buffer, sizeof buffer, 0), 3);

    // Every write to this device fails with ENOSPC. It comes last so that a skip loses none of the
    // checks above.
    FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (!full.isOpen())
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(writeAll(full.get(), "abc", 3), ENOSPC);
}

TEST(PosixFileDescriptor, ClosesOnceWhicheverWayItGoes)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // The descriptor passes from a to b to c. All three end with the block, but only c still
        // owns it.
        FileDescriptor a(fds[0]);
        FileDescriptor b(std::move(a));
        EXPECT_FALSE(a.isOpen());
        EXPECT_EQ(b.get(), fds[0]);
        FileDescriptor c;
        c = std::move(b);
        EXPECT_TRUE(isOpenDescriptor(fds[0]));
    }
    EXPECT_FALSE(isOpenDescriptor(fds[0])) << "the last owner closes it";

    FileDescriptor w(fds[1]);
    EXPECT_EQ(w.close(), 0);
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(isOpenDescriptor(fds[1]));
    EXPECT_EQ(w.close(), 0) << "a second close does nothing";

    // Closing reports the error number as its result, not -1.
    FileDescriptor bad(1 << 20); // no such descriptor
    EXPECT_EQ(bad.close(), EBADF);
}

} // namespace
