// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's side of vorundel-metafile: one serving helper started on first use (posix_spawn
// with an argument list, never a shell), a fresh fork of it per picture, the pixels back in a
// memfd. No event loop is needed, so a worker thread can call it.
#include "pictures/metafileclient.h"

#include "pictures/metafileprotocol.h"
#include "pictures/picturefile.h"
#include "platform/helperpath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorundel {
namespace {

using namespace metafileprotocol;
using Clock = std::chrono::steady_clock;

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f)
        : fd(f)
    {
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString signalText(int sig)
{
    const char* name = ::sigabbrev_np(sig);
    return name ? QStringLiteral("SIG%1").arg(QString::fromLatin1(name)) : QString::number(sig);
}

// The serving helper: started on first use, kept while it answers, replaced when it does not.
class Server {
public:
    Server(const QString& helper, pid_t pid, int socket)
        : helper_(helper)
        , pid_(pid)
        , socket_(socket)
    {
    }
    ~Server()
    {
        ::close(socket_); // the helper ends when its socket does
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) { }
    }
    const QString& helper() const { return helper_; }
    int socket() const { return socket_; }

    // Throws the spawn's failure as the message for path.
    static std::unique_ptr<Server> start(const QString& helper, const QString& path)
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            throw pictureError(path, systemErrorText(errno));
        Fd ours(pair[0]), theirs(pair[1]);
        const std::string program = QFile::encodeName(helper).toStdString();
        std::string serve = "--serve";
        char* argv[] = { const_cast<char*>(program.c_str()), serve.data(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, theirs.fd, kSocketFd);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // The reader's signal handling and mask are not the helper's.
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (spawned != 0)
            throw pictureError(path,
                QStringLiteral("the metafile decoder %1 cannot be started: %2").arg(helper, systemErrorText(spawned)));
        auto server = std::make_unique<Server>(helper, pid, ours.fd);
        ours.fd = -1;
        return server;
    }

private:
    QString helper_;
    pid_t pid_;
    int socket_;
};

std::mutex serverMutex;
std::unique_ptr<Server> server; // guarded by serverMutex

bool sendRequest(int socket, const Request& request, const QByteArray& path)
{
    QByteArray body(reinterpret_cast<const char*>(&request), sizeof request);
    body += path;
    ssize_t n;
    while ((n = ::send(socket, body.constData(), size_t(body.size()), MSG_NOSIGNAL)) < 0 && errno == EINTR) { }
    return n == body.size();
}

QImage mappedPicture(int pixels, const Reply& header, const QString& path)
{
    const auto format = QImage::Format(header.format);
    const auto damaged
        = [&] { return pictureError(path, QStringLiteral("the metafile decoder sent a damaged picture")); };
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32) || header.width <= 0 || header.height <= 0
        || header.bytesPerLine != header.width * 4)
        throw damaged();
    const qint64 bytes = qint64(header.bytesPerLine) * header.height;
    struct stat st { };
    if (::fstat(pixels, &st) != 0 || st.st_size < bytes)
        throw damaged();
    // The pixels stay in the memfd's pages: mapped, not copied.
    void* map = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE, pixels, 0);
    if (map == MAP_FAILED)
        throw pictureError(
            path, QStringLiteral("%1 × %2 pixels do not fit in memory").arg(header.width).arg(header.height));
    struct Mapping {
        void* address;
        size_t length;
    };
    auto* mapping = new Mapping { map, size_t(bytes) };
    return QImage(
        static_cast<uchar*>(map), header.width, header.height, header.bytesPerLine, format,
        [](void* info) {
            auto* m = static_cast<Mapping*>(info);
            ::munmap(m->address, m->length);
            delete m;
        },
        mapping);
}

bool isSealed(int pixels)
{
    constexpr int needed = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
    const int seals = ::fcntl(pixels, F_GET_SEALS);
    return seals >= 0 && (seals & needed) == needed;
}

} // namespace

QString metafileHelperPath()
{
    return helperPath(QStringLiteral("vorundel-metafile"));
}

QImage decodeMetafileInChild(
    MetafileKind kind, const QString& path, std::stop_token stop, const MetafileChildOptions& options)
{
    if (stop.stop_requested())
        return {};
    const QString helper = options.helper.isEmpty() ? metafileHelperPath() : options.helper;
    const auto fail = [&](const QString& reason) { return pictureError(path, reason); };

    Fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wake.fd < 0)
        throw fail(systemErrorText(errno));
    const std::stop_callback onStop(stop, [&] {
        const uint64_t one = 1;
        (void)!::write(wake.fd, &one, sizeof one);
    });

    // One picture at a time through the one helper.
    const std::lock_guard lock(serverMutex);
    // The process id is part of it: a fork of the reader (a test's child) shares the helper and
    // the count, and the replies to its requests must not pass for ours.
    static std::uint32_t count = 0; // guarded by serverMutex
    static qint64 lastPictureBytes = 0; // guarded by serverMutex
    const Request request { std::uint64_t(::getpid()) << 32 | ++count, kind == MetafileKind::wmf ? 0u : 1u,
        options.cpuSeconds, options.addressSpaceBytes, lastPictureBytes };
    const QByteArray nativePath = QFile::encodeName(path);
    if (server && server->helper() != helper)
        server.reset();
    // A helper that has gone since the last picture is started again, once.
    for (int attempt = 0;; ++attempt) {
        if (!server)
            server = Server::start(helper, path);
        if (sendRequest(server->socket(), request, nativePath))
            break;
        server.reset();
        if (attempt > 0)
            throw fail(QStringLiteral("the metafile decoder does not answer"));
    }

    pid_t drawing = -1;
    bool killed = false, cancelled = false, timedOut = false;
    std::optional<Reply> picture;
    Fd pixels; // the memfd that came with the picture
    QString refusal;
    int status = 0;
    const auto deadline = Clock::now() + options.timeout;
    auto giveUp = Clock::time_point::max(); // after a kill: how long the helper may take to say so
    for (;;) {
        if (!killed && drawing <= 0 && (stop.stop_requested() || Clock::now() >= deadline)) {
            // Not even started: the helper itself hangs.
            server.reset();
            if (stop.stop_requested())
                return {};
            throw fail(QStringLiteral("the metafile decoder does not answer"));
        }
        if (!killed && drawing > 0 && (stop.stop_requested() || Clock::now() >= deadline)) {
            cancelled = stop.stop_requested();
            timedOut = !cancelled;
            ::kill(drawing, SIGKILL);
            killed = true;
            giveUp = Clock::now() + std::chrono::seconds(5);
        }
        const auto until = std::min(killed ? giveUp : deadline, giveUp);
        if (Clock::now() >= until && killed) {
            server.reset(); // a helper that cannot report a kill is no longer trusted
            break;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd fds[2] = { { server->socket(), POLLIN, 0 }, { killed ? -1 : wake.fd, POLLIN, 0 } };
        const int n = ::poll(fds, 2, int(std::clamp<qint64>(wait, 0, 1000)));
        if (n < 0 && errno != EINTR)
            throw fail(systemErrorText(errno));
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[sizeof(Reply) + 16384];
        int fd = -1;
        bool truncated = false;
        const ssize_t got = receiveWithFd(server->socket(), buffer, sizeof buffer, fd, truncated);
        Fd passed(fd); // closed unless it is this picture's
        if (got < ssize_t(sizeof(Reply))) {
            // The helper itself went: the picture's process goes too.
            if (drawing > 0 && !killed)
                ::kill(drawing, SIGKILL);
            server.reset();
            throw fail(QStringLiteral("the metafile decoder stopped"));
        }
        Reply reply;
        std::memcpy(&reply, buffer, sizeof reply);
        if (reply.request != request.id)
            continue; // the end of an earlier picture's process
        if (reply.type == ReplyType::started) {
            drawing = reply.value;
            if (options.started)
                options.started(drawing);
        } else if (reply.type == ReplyType::picture) {
            picture = reply;
            std::swap(pixels.fd, passed.fd);
            // Sealed pixels are final whatever the process does next: no need to wait for its end.
            if (!killed && isSealed(pixels.fd)) {
                QImage image = mappedPicture(pixels.fd, *picture, path);
                lastPictureBytes = image.sizeInBytes();
                return image;
            }
        } else if (reply.type == ReplyType::refused) {
            refusal = QString::fromUtf8(buffer + sizeof reply, got - qsizetype(sizeof reply));
            if (!killed)
                throw Error(refusal);
        } else if (reply.type == ReplyType::exited) {
            status = reply.value;
            break;
        }
    }

    if (cancelled)
        return {};
    if (timedOut)
        throw fail(
            QStringLiteral("drawing the metafile took longer than %1 s").arg(double(options.timeout.count()) / 1000.0));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU)
            throw fail(
                QStringLiteral("drawing the metafile took more than %1 s of processor time").arg(options.cpuSeconds));
        throw fail(QStringLiteral("the metafile decoder crashed (%1)").arg(signalText(sig)));
    }
    if (!refusal.isEmpty())
        throw Error(refusal);
    if (!picture || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw fail(QStringLiteral("the metafile decoder failed (exit status %1)")
                       .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    // Only a sealed memfd: any other file could still be cut short or changed under the mapping.
    if (!isSealed(pixels.fd))
        throw fail(QStringLiteral("the metafile decoder sent a damaged picture"));
    QImage image = mappedPicture(pixels.fd, *picture, path);
    lastPictureBytes = image.sizeInBytes();
    return image;
}

} // namespace vorundel
