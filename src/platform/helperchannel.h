// SPDX-License-Identifier: GPL-3.0-or-later
// A helper program spoken to in framed messages over a socket, so that its crash or stall is a
// failed exchange for the caller, never the caller's end.
#pragma once
#include "platform/childprocess.h"
#include "platform/posixfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace vorundel {

// The largest frame either side accepts: a damaged length cannot make the other side allocate more.
inline constexpr qsizetype kLargestFrame = 320 * 1024 * 1024;

// The reader's side: starts program with the socket as its standard input, ends it (and reaps it)
// when it goes. One caller at a time.
class HelperChannel {
public:
    HelperChannel() = default; // no helper: every exchange fails
    // With this process's environment and no descriptor but the socket. Check isRunning().
    HelperChannel(const QString& program, const QStringList& arguments);
    // With setup's environment alone and its descriptors besides the socket (none onto 0).
    HelperChannel(const QString& program, const QStringList& arguments, const SpawnSetup& setup);
    ~HelperChannel();
    HelperChannel(const HelperChannel&) = delete;
    HelperChannel& operator=(const HelperChannel&) = delete;

    bool isRunning() const { return socket_.isOpen(); }
    // One message out; false, with the helper ended, when it cannot be sent.
    bool send(const QByteArray& message);
    // The next message in, waiting at most timeoutMs; nothing, with the helper ended, when the
    // helper closed its side, died, stayed silent that long or sent a malformed frame.
    std::optional<QByteArray> receive(int timeoutMs);
    std::optional<QByteArray> exchange(const QByteArray& request, int timeoutMs);
    // Ends the helper at once; later exchanges fail.
    void stop();

private:
    FileDescriptor socket_;
    pid_t pid_ = -1;
};

// The helper's side, on the socket that is its standard input.
namespace helperside {
// The next request, or nothing when the reader has gone or sent a malformed frame.
std::optional<QByteArray> receive();
bool send(const QByteArray& message);
// Caps the helper's address space, so that a damaged length cannot take the machine's memory.
void limitMemory(qsizetype bytes);
} // namespace helperside

} // namespace vorundel
