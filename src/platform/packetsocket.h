// SPDX-License-Identifier: GPL-3.0-or-later
// Messages on a SOCK_SEQPACKET socket pair, a descriptor passed along (SCM_RIGHTS) where asked.
#pragma once
#include "platform/posixfile.h"

#include <cstddef>
#include <sys/types.h>

namespace vorundel {

struct PacketSocketPair {
    FileDescriptor first, second; // both closed on exec
};

// The pair, or two closed ends with errno set.
PacketSocketPair makePacketSocketPair();

enum class Blocking { wait, dontWait };

// One message, with fd passed along unless it is -1; true when all of it went. A closed peer is
// a false, never a SIGPIPE.
bool sendPacket(int socket, const void* data, std::size_t size, int fd = -1, Blocking blocking = Blocking::wait);

struct ReceivedPacket {
    ssize_t size = -1; // as recvmsg: the byte count, 0 when the peer has closed, -1 with errno
    bool truncated = false; // the message, or the descriptors with it, did not fit
    FileDescriptor fd; // the first descriptor passed along (close-on-exec); any others are closed
};

// One message into buffer.
ReceivedPacket receivePacket(int socket, void* buffer, std::size_t size, Blocking blocking = Blocking::wait);

// The first bytes of the next message, left in place; as recv with MSG_PEEK, never waiting.
ssize_t peekPacket(int socket, void* buffer, std::size_t size);

} // namespace vorundel
