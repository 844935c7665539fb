// SPDX-License-Identifier: GPL-3.0-or-later
// Framed messages over a socket pair (a 4-byte little-endian length, then the bytes), the helper
// started with spawnProgram, its socket as standard input, and ended with SIGKILL.
#include "platform/helperchannel.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts a helper process and trades length-prefixed messages with it over one stream socket. The
// parent's requests go through framed and sendAll, the replies through receiveFrame and
// receiveAll, and the helperside functions use the same four on the helper's standard input. A
// failed send or receive in the parent ends the helper, since a stream broken off inside a frame
// has no point from which to read on.
extern char** environ;

namespace vorundel {

namespace {

QByteArray framed(const QByteArray& message)
{
    const auto n = quint32(message.size());
    QByteArray frame;
    frame.reserve(message.size() + 4);
    // Lowest byte first, whatever the machine's own order: a length of 300 goes out as 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
        frame.append(char((n >> (8 * i)) & 0xFF));
    frame.append(message);
    return frame;
}

// Writes every byte; MSG_NOSIGNAL keeps a peer that is gone from raising SIGPIPE.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

using Clock = std::chrono::steady_clock;

std::size_t environLength()
{
    // The environment array ends with a null pointer, which is not counted.
    std::size_t n = 0;
    while (environ[n])
        ++n;
    return n;
}

// Fills buffer from fd; a negative timeout waits for ever.
bool receiveAll(int fd, char* buffer, qsizetype size, int timeoutMs)
{
    // One deadline for the whole buffer: a peer that sends a byte now and then cannot stretch the
    // wait. With a negative timeout it is not looked at.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    qsizetype done = 0;
    while (done < size) {
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p { fd, POLLIN, 0 };
            const int ready = ::poll(&p, 1, int(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
        }
        const ssize_t n = ::recv(fd, buffer + done, size_t(size - done), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed its end; a buffer filled only in part counts as failure too.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<QByteArray> receiveFrame(int fd, int timeoutMs)
{
    const auto started = Clock::now();
    unsigned char head[4];
    if (!receiveAll(fd, reinterpret_cast<char*>(head), 4, timeoutMs))
        return std::nullopt;
    const quint32 n = quint32(head[0]) | quint32(head[1]) << 8 | quint32(head[2]) << 16 | quint32(head[3]) << 24;
    // Checked before the buffer is allocated, so a corrupt length cannot ask for up to 4 GiB.
    if (qsizetype(n) > kLargestFrame)
        return std::nullopt;
    int left = timeoutMs;
    if (timeoutMs >= 0) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        // The body gets what the head left over: of 500 ms with 120 spent, 380. The floor of 1
        // matters because 0 would fail at once and a negative value would wait for ever.
        left = int(std::max<qint64>(1, timeoutMs - spent));
    }
    QByteArray message(qsizetype(n), Qt::Uninitialized);
    if (!receiveAll(fd, message.data(), message.size(), left))
        return std::nullopt;
    return message;
}

} // namespace

HelperChannel::HelperChannel(const QString& program, const QStringList& arguments)
    : HelperChannel(program, arguments, SpawnSetup { {}, std::vector<std::string>(environ, environ + environLength()) })
{
}

HelperChannel::HelperChannel(const QString& program, const QStringList& arguments, const SpawnSetup& setup)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    FileDescriptor ours(pair[0]);
    // Closed when the constructor returns. Were this copy kept open, the helper's exit would not
    // show as end of stream on our socket.
    const FileDescriptor theirs(pair[1]);
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(QFile::encodeName(a).toStdString());
    // The socket first: a descriptor of setup's may go to the number the socket had. What a library
    // in the helper prints on standard output (/dev/null) cannot mix into the frames.
    SpawnSetup spawn = setup;
    spawn.descriptors.insert(spawn.descriptors.begin(), { theirs.get(), STDIN_FILENO });
    int error = 0;
    const pid_t pid = spawnProgram(QFile::encodeName(program).toStdString(), args, spawn, error);
    if (pid < 0)
        return;
    pid_ = pid;
    socket_ = std::move(ours);
}

HelperChannel::~HelperChannel()
{
    stop();
}

void HelperChannel::stop()
{
    socket_.close();
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    // Reaps the helper, which would otherwise stay a zombie; the SIGKILL before it keeps this wait
    // short. Setting pid_ to -1 afterwards makes a second stop, such as the destructor's,
    // harmless.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) { }
    pid_ = -1;
}

bool HelperChannel::send(const QByteArray& message)
{
    if (!isRunning())
        return false;
    if (sendAll(socket_.get(), framed(message)))
        return true;
    stop();
    return false;
}

std::optional<QByteArray> HelperChannel::receive(int timeoutMs)
{
    if (!isRunning())
        return std::nullopt;
    std::optional<QByteArray> message = receiveFrame(socket_.get(), timeoutMs);
    // A timeout ends the helper as well: its late reply would otherwise be taken for the answer to
    // the next request.
    if (!message)
        stop();
    return message;
}

std::optional<QByteArray> HelperChannel::exchange(const QByteArray& request, int timeoutMs)
{
    return send(request) ? receive(timeoutMs) : std::nullopt;
}

namespace helperside {

std::optional<QByteArray> receive()
{
    return receiveFrame(STDIN_FILENO, -1);
}

bool send(const QByteArray& message)
{
    // Standard input is a socket here, open in both directions, so replies go out on the same
    // descriptor.
    return sendAll(STDIN_FILENO, framed(message));
}

void limitMemory(qsizetype bytes)
{
    // Soft and hard limit alike, so an unprivileged helper cannot raise it again. RLIMIT_AS counts
    // address space, including mappings not yet touched.
    const rlimit limit { rlim_t(bytes), rlim_t(bytes) };
    ::setrlimit(RLIMIT_AS, &limit);
}

} // namespace helperside

} // namespace vorundel
