// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's side of vorundel-metafile: one serving helper started on first use (posix_spawn
// with an argument list and a minimal environment, never a shell), a fresh fork of it per
// picture, the picture file passed to it open, the pixels back in a memfd. No event loop is
// needed, so a worker thread can call it.
#include "pictures/metafileclient.h"

#include "pictures/metafileprotocol.h"
#include "pictures/picturefile.h"
#include "platform/childprocess.h"
#include "platform/helperpath.h"
#include "platform/packetsocket.h"
#include "platform/pollset.h"
#include "platform/sharedmemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vorundel {
namespace {

using namespace metafileprotocol;
using Clock = std::chrono::steady_clock;

// What the helper is given of the reader's environment: the locale (the path's bytes are read
// with it), fontconfig's own variables, and where the user's font configuration, fonts and font
// cache lie (as absolute XDG folders: fontconfig finds them so without HOME). Nothing of the
// session: no HOME, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR or D-Bus address. The sanitizers'
// options pass, so that a sanitizer build's helper reports as its tests ask.
std::vector<std::string> helperEnvironment()
{
    const QProcessEnvironment reader = QProcessEnvironment::systemEnvironment();
    std::vector<std::string> environment { "QT_QPA_PLATFORM=offscreen" };
    const auto keep = [&](const QString& name) {
        if (reader.contains(name))
            environment.push_back((name + u'=' + reader.value(name)).toStdString());
    };
    for (const QString& name : reader.keys())
        if (name.startsWith(u"LC_") || name == u"LANG" || name.startsWith(u"FONTCONFIG_")
            || name.endsWith(u"SAN_OPTIONS"))
            keep(name);
    const QString home = reader.value(QStringLiteral("HOME"));
    const struct {
        const char* name;
        const char* underHome;
    } folders[]
        = { { "XDG_CONFIG_HOME", "/.config" }, { "XDG_DATA_HOME", "/.local/share" }, { "XDG_CACHE_HOME", "/.cache" } };
    for (const auto& folder : folders) {
        QString value = reader.value(QString::fromLatin1(folder.name));
        if (!value.startsWith(u'/') && home.startsWith(u'/'))
            value = home + QString::fromLatin1(folder.underHome);
        if (value.startsWith(u'/'))
            environment.push_back(std::string(folder.name) + '=' + value.toStdString());
    }
    return environment;
}

// The serving helper: started on first use, kept while it answers, replaced when it does not.
class Server {
public:
    Server(const QString& helper, pid_t pid, FileDescriptor socket)
        : helper_(helper)
        , pid_(pid)
        , socket_(std::move(socket))
    {
    }
    ~Server()
    {
        socket_.close(); // the helper ends when its socket does
        killProcess(pid_);
        reapProcess(pid_);
    }
    const QString& helper() const { return helper_; }
    int socket() const { return socket_.get(); }

    // Throws the spawn's failure as the message for path.
    static std::unique_ptr<Server> start(const QString& helper, const QString& path)
    {
        PacketSocketPair pair = makePacketSocketPair();
        if (!pair.first.isOpen())
            throw pictureError(path, systemErrorText(errno));
        SpawnSetup setup;
        setup.descriptors = { { pair.second.get(), kSocketFd } };
        setup.environment = helperEnvironment();
        int error = 0;
        const pid_t pid = spawnProgram(QFile::encodeName(helper).toStdString(), { "--serve" }, setup, error);
        if (pid < 0)
            throw pictureError(path,
                QStringLiteral("the metafile decoder %1 cannot be started: %2").arg(helper, systemErrorText(error)));
        return std::make_unique<Server>(helper, pid, std::move(pair.first));
    }

private:
    QString helper_;
    pid_t pid_;
    FileDescriptor socket_;
};

std::mutex serverMutex;
std::unique_ptr<Server> server; // guarded by serverMutex

bool sendRequest(int socket, const Request& request, const QByteArray& path, int picture)
{
    QByteArray body(reinterpret_cast<const char*>(&request), sizeof request);
    body += path;
    return sendPacket(socket, body.constData(), std::size_t(body.size()), picture);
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
    if (fileSizeOf(pixels) < bytes)
        throw damaged();
    // The pixels stay in the memfd's pages: mapped, not copied.
    void* map = mapMemory(pixels, std::size_t(bytes), Mapping::privateCopy);
    if (!map)
        throw pictureError(
            path, QStringLiteral("%1 × %2 pixels do not fit in memory").arg(header.width).arg(header.height));
    struct Region {
        void* address;
        std::size_t length;
    };
    auto* region = new Region { map, std::size_t(bytes) };
    return QImage(
        static_cast<uchar*>(map), header.width, header.height, header.bytesPerLine, format,
        [](void* info) {
            auto* r = static_cast<Region*>(info);
            unmapMemory(r->address, r->length);
            delete r;
        },
        region);
}

// One picture's exchange with the helper, from the request sent to the picture or its message.
// The helper's replies and the clock are its events; each has one handler, which moves it from
// one state to the next or ends it with the outcome.
class Exchange {
public:
    Exchange(const Request& request, const QString& path, std::stop_token stop, const MetafileChildOptions& options,
        const Waker& wake)
        : request_(request)
        , path_(path)
        , stop_(std::move(stop))
        , options_(options)
        , wake_(wake)
        , deadline_(Clock::now() + options.timeout)
    {
    }

    // The picture, a null image when stopped, or Error.
    QImage run()
    {
        while (state_ != State::ended) {
            if (state_ != State::killed && (stop_.stop_requested() || Clock::now() >= deadline_))
                onTimeUp();
            else if (state_ == State::killed && Clock::now() >= giveUp_)
                onKillUnanswered();
            else
                awaitReply();
        }
        return outcome();
    }

private:
    enum class State {
        requested, // sent; the helper has not said the drawing process runs
        drawing, // the process runs
        killed, // we killed it; its end is awaited
        ended, // the outcome is known
    };
    // Why the reader killed the process.
    enum class Kill { none, stopped, timedOut };

    void awaitReply()
    {
        const auto until = state_ == State::killed ? giveUp_ : deadline_;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        PollSet polls;
        const PollSet::Entry helper = polls.add(server->socket());
        polls.add(state_ == State::killed ? -1 : wake_.fd());
        polls.wait(std::clamp(wait, std::chrono::milliseconds(0), std::chrono::milliseconds(1000)));
        if (!polls.ready(helper))
            return;
        char buffer[sizeof(Reply) + kMostReplyText];
        ReceivedPacket packet = receivePacket(server->socket(), buffer, sizeof buffer);
        if (packet.size < ssize_t(sizeof(Reply)))
            return onHelperGone();
        Reply reply;
        std::memcpy(&reply, buffer, sizeof reply);
        if (reply.request != request_.id)
            return; // the end of an earlier picture's process
        switch (reply.type) {
        case ReplyType::started: return onStarted(reply.value);
        case ReplyType::picture: return onPicture(reply, std::move(packet.fd));
        case ReplyType::refused:
            return onRefused(QString::fromUtf8(buffer + sizeof reply, packet.size - qsizetype(sizeof reply)));
        case ReplyType::exited: return onExited(reply.value);
        }
    }

    void onStarted(pid_t pid)
    {
        drawing_ = pid;
        state_ = State::drawing;
        if (options_.started)
            options_.started(pid);
    }

    void onPicture(const Reply& reply, FileDescriptor pixels)
    {
        picture_ = reply;
        pixels_ = std::move(pixels);
        // Sealed pixels are final whatever the process does next: no need to wait for its end.
        if (state_ != State::killed && isSealedMemoryFile(pixels_.get()))
            end(mappedPicture(pixels_.get(), reply, path_));
    }

    void onRefused(const QString& message)
    {
        refusal_ = message;
        if (state_ != State::killed)
            throw Error(message);
    }

    void onExited(int status)
    {
        status_ = status;
        state_ = State::ended;
    }

    void onHelperGone()
    {
        // The picture's process goes with it.
        if (state_ == State::drawing)
            killProcess(drawing_);
        server.reset();
        throw pictureError(path_, QStringLiteral("the metafile decoder stopped"));
    }

    void onTimeUp()
    {
        kill_ = stop_.stop_requested() ? Kill::stopped : Kill::timedOut;
        if (state_ == State::requested) {
            // Not even started: the helper itself hangs.
            server.reset();
            if (kill_ == Kill::stopped)
                return end(QImage());
            throw pictureError(path_, QStringLiteral("the metafile decoder does not answer"));
        }
        killProcess(drawing_);
        state_ = State::killed;
        giveUp_ = Clock::now() + std::chrono::seconds(5);
    }

    void onKillUnanswered()
    {
        server.reset(); // a helper that cannot report a kill is no longer trusted
        state_ = State::ended;
    }

    void end(QImage image)
    {
        image_ = std::move(image);
        finished_ = true;
        state_ = State::ended;
    }

    // After the process has ended (or the reader stopped waiting for it).
    QImage outcome()
    {
        if (finished_)
            return image_;
        if (kill_ == Kill::stopped)
            return {};
        if (kill_ == Kill::timedOut)
            throw pictureError(path_,
                QStringLiteral("drawing the metafile took longer than %1 s")
                    .arg(double(options_.timeout.count()) / 1000.0));
        const ProcessEnd end(status_);
        if (end.outOfProcessorTime())
            throw pictureError(path_,
                QStringLiteral("drawing the metafile took more than %1 s of processor time").arg(options_.cpuSeconds));
        if (end.signalled)
            throw pictureError(path_, QStringLiteral("the metafile decoder crashed (%1)").arg(end.signalName()));
        if (!refusal_.isEmpty())
            throw Error(refusal_);
        if (!picture_ || end.exitCode != 0)
            throw pictureError(path_, QStringLiteral("the metafile decoder failed (exit status %1)").arg(end.exitCode));
        // Only a sealed memfd: any other file could still be cut short or changed under the mapping.
        if (!isSealedMemoryFile(pixels_.get()))
            throw pictureError(path_, QStringLiteral("the metafile decoder sent a damaged picture"));
        return mappedPicture(pixels_.get(), *picture_, path_);
    }

    const Request request_;
    const QString& path_;
    const std::stop_token stop_;
    const MetafileChildOptions& options_;
    const Waker& wake_;
    const Clock::time_point deadline_;
    Clock::time_point giveUp_ = Clock::time_point::max(); // after a kill: how long the helper may take to say so

    State state_ = State::requested;
    Kill kill_ = Kill::none;
    pid_t drawing_ = -1;
    std::optional<Reply> picture_;
    FileDescriptor pixels_; // the memfd that came with the picture
    QString refusal_;
    int status_ = 0;
    bool finished_ = false;
    QImage image_;
};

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
    // The reader opens the file: the helper is given what it is to draw and can open nothing itself.
    const FileDescriptor picture = openPictureFile(path);

    const Waker wake;
    if (!wake.isValid())
        throw pictureError(path, systemErrorText(errno));
    const std::stop_callback onStop(stop, [&] { wake.wake(); });

    // One picture at a time through the one helper.
    const std::lock_guard lock(serverMutex);
    // The process id is part of it: a fork of the reader (a test's child) shares the helper and
    // the count, and the replies to its requests must not pass for ours.
    static std::uint32_t count = 0; // guarded by serverMutex
    static qint64 lastPictureBytes = 0; // guarded by serverMutex
    const Request request { std::uint64_t(QCoreApplication::applicationPid()) << 32 | ++count,
        kind == MetafileKind::wmf ? 0u : 1u, options.cpuSeconds, options.addressSpaceBytes, lastPictureBytes };
    const QByteArray nativePath = QFile::encodeName(path);
    if (server && server->helper() != helper)
        server.reset();
    // A helper that has gone since the last picture is started again, once.
    for (int attempt = 0;; ++attempt) {
        if (!server)
            server = Server::start(helper, path);
        if (sendRequest(server->socket(), request, nativePath, picture.get()))
            break;
        server.reset();
        if (attempt > 0)
            throw pictureError(path, QStringLiteral("the metafile decoder does not answer"));
    }

    QImage image = Exchange(request, path, std::move(stop), options, wake).run();
    if (!image.isNull())
        lastPictureBytes = image.sizeInBytes();
    return image;
}

} // namespace vorundel
