// SPDX-License-Identifier: GPL-3.0-or-later
// The serving process: answers the reader's requests on its socket, hands each to the spare that
// is ready, reports the drawing process's start and end, and passes a page's checked text runs
// on to the next spare. It reads no picture itself.
#include "metafilehelper/server.h"

#include "metafilehelper/spare.h"
#include "metafilehelper/textruns.h"
#include "pictures/metafileprotocol.h"
#include "platform/childprocess.h"
#include "platform/packetsocket.h"
#include "platform/pollset.h"

#include <QByteArray>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace vorundel {

namespace {

using namespace metafileprotocol;

void sendReply(const Reply& reply)
{
    sendPacket(kSocketFd, &reply, sizeof reply);
}

struct Drawing {
    pid_t pid;
    FileDescriptor socket;
    std::uint64_t request;
    bool toldRuns = false; // one message of runs per picture; any more are not read
    PollSet::Entry entry = 0;
};

// A drawing process's message: its text runs, checked here (the process read an untrusted file)
// and passed on, rebuilt from the checked fields, to the spare that draws the next picture. Drawn
// there, never here: what a font does wrong must not reach the server.
void passOn(const char* message, ssize_t size, bool truncated, const Spare& spare)
{
    if (truncated || !spare.socket.isOpen())
        return;
    const std::optional<std::vector<TextRun>> runs = decodeTextRuns(QByteArrayView(message, size));
    if (!runs || runs->empty())
        return;
    const QByteArray body = spareMessage(SpareMessage::textRuns, encodeTextRuns(*runs));
    sendPacket(spare.socket.get(), body.constData(), std::size_t(body.size()), -1, Blocking::dontWait);
}

class Server {
public:
    explicit Server(const HelperHooks& hooks)
        : hooks_(hooks)
    {
    }

    int run()
    {
        // The first picture's process is ready before the first picture is asked for.
        spare_ = forkSpare({}, 0, hooks_);
        for (;;) {
            PollSet polls;
            const PollSet::Entry reader = polls.add(kSocketFd);
            for (Drawing& d : drawings_)
                d.entry = polls.add(d.socket.get());
            const PollSet::Entry spare = polls.add(spare_.socket.get());
            if (!polls.wait(std::chrono::milliseconds(-1)))
                continue;
            for (Drawing& d : drawings_)
                if (polls.ready(d.entry))
                    onDrawingMessage(d);
            std::erase_if(drawings_, [](const Drawing& d) { return !d.socket.isOpen(); });
            if (spare_.socket.isOpen() && polls.ready(spare))
                onSpareGone();
            if (polls.ready(reader) && !onRequest())
                return 0; // the reader is gone
        }
    }

private:
    // A drawing process's end of its socket closes as it ends: its status goes to the reader.
    // Before that it may send its text runs.
    void onDrawingMessage(Drawing& d)
    {
        char message[textruns::kMessageSize + 1];
        const ReceivedPacket packet = receivePacket(d.socket.get(), message, sizeof message, Blocking::dontWait);
        if (packet.size > 0) {
            if (!d.toldRuns)
                passOn(message, packet.size, packet.truncated, spare_);
            d.toldRuns = true;
            return;
        }
        if (packet.size < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        sendReply({ ReplyType::exited, reapProcess(d.pid), d.request, 0, 0, 0, 0 });
        d.socket.close();
    }

    // A spare that died while it waited is replaced when a picture needs it.
    void onSpareGone()
    {
        reapProcess(spare_.pid);
        spare_ = {};
    }

    // False once the reader has closed its socket.
    bool onRequest()
    {
        char buffer[sizeof(Request) + 8192];
        ReceivedPacket packet = receivePacket(kSocketFd, buffer, sizeof buffer);
        if (packet.size <= 0)
            return false;
        Request request {};
        std::memcpy(&request, buffer, std::min(sizeof request, std::size_t(packet.size)));
        if (packet.truncated || packet.size < ssize_t(sizeof request)) {
            sendReply({ ReplyType::exited, ProcessEnd::exitedStatus(2), request.id, 0, 0, 0, 0 });
            return true;
        }
        const qint64 pixelBytes = std::max<qint64>(request.lastPictureBytes, 0);
        if (!spare_.isRunning())
            spare_ = forkSpare(serverEnds(), pixelBytes, hooks_);
        if (!spare_.isRunning()) {
            sendReply({ ReplyType::exited, ProcessEnd::exitedStatus(3), request.id, 0, 0, 0, 0 });
            return true;
        }
        sendReply({ ReplyType::started, spare_.pid, request.id, 0, 0, 0, 0 });
        // The request goes on to the spare as it came, with the picture's descriptor. Should the
        // spare be gone, its socket closes all the same and its status is what the reader hears.
        const QByteArray body = spareMessage(SpareMessage::request, QByteArray(buffer, packet.size));
        sendPacket(spare_.socket.get(), body.constData(), std::size_t(body.size()), packet.fd.get());
        drawings_.push_back({ spare_.pid, std::move(spare_.socket), request.id });
        spare_ = {};
        // The next picture's process forks and warms up while this one draws.
        spare_ = forkSpare(serverEnds(), pixelBytes, hooks_);
        return true;
    }

    std::vector<int> serverEnds() const
    {
        std::vector<int> fds;
        for (const Drawing& d : drawings_)
            fds.push_back(d.socket.get());
        if (spare_.socket.isOpen())
            fds.push_back(spare_.socket.get());
        return fds;
    }

    const HelperHooks& hooks_;
    std::vector<Drawing> drawings_;
    Spare spare_;
};

} // namespace

int runMetafileHelper(int argc, char** argv, const HelperHooks& hooks)
{
    if (argc != 2 || std::strcmp(argv[1], "--serve") != 0) {
        std::fputs("vorundel-metafile is started by vorundel: vorundel-metafile --serve\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no window is ever shown
    QGuiApplication app(argc, argv);
    warmUp();
    return Server(hooks).run();
}

} // namespace vorundel
