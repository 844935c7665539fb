// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/packetsocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vorundel {

// Carries whole messages over a Unix socket pair that keeps their boundaries, so one send answers
// to one receive. A descriptor travels beside the bytes as control data, and the receiver takes
// ownership of what arrives. A peek leaves its message queued for the next receive. Calls that a
// signal interrupts are started again.
PacketSocketPair makePacketSocketPair()
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    return { FileDescriptor(pair[0]), FileDescriptor(pair[1]) };
}

bool sendPacket(int socket, const void* data, std::size_t size, int fd, Blocking blocking)
{
    iovec io { const_cast<void*>(data), size };
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
    msghdr message {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    // Without a descriptor msg_control stays null and the message goes out with plain bytes alone.
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    const int flags = MSG_NOSIGNAL | (blocking == Blocking::dontWait ? MSG_DONTWAIT : 0);
    ssize_t n;
    while ((n = ::sendmsg(socket, &message, flags)) < 0 && errno == EINTR) { }
    return n == ssize_t(size);
}

ReceivedPacket receivePacket(int socket, void* buffer, std::size_t size, Blocking blocking)
{
    iovec io { buffer, size };
    // Room for more descriptors than the one kept, so that extra ones arrive where the loop below
    // can close them; what still does not fit sets MSG_CTRUNC.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr message {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const int flags = MSG_CMSG_CLOEXEC | (blocking == Blocking::dontWait ? MSG_DONTWAIT : 0);
    ReceivedPacket received;
    while ((received.size = ::recvmsg(socket, &message, flags)) < 0 && errno == EINTR) { }
    if (received.size < 0)
        return received;
    received.truncated = message.msg_flags & (MSG_TRUNC | MSG_CTRUNC);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // cmsg_len includes the header: with a 16-byte header, a length of 24 means (24 - 16) / 4
        // = 2 descriptors.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            // Owned at once, so a descriptor not moved into received.fd is closed when this
            // iteration ends.
            FileDescriptor passed(fd);
            if (!received.fd.isOpen())
                received.fd = std::move(passed);
        }
    }
    return received;
}

ssize_t peekPacket(int socket, void* buffer, std::size_t size)
{
    ssize_t n;
    while ((n = ::recv(socket, buffer, size, MSG_PEEK | MSG_DONTWAIT)) < 0 && errno == EINTR) { }
    return n;
}

} // namespace vorundel
