// SPDX-License-Identifier: GPL-3.0-or-later
// The messages between the reader and vorundel-metafile --serve, on one SOCK_SEQPACKET socket.
#pragma once
#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vorundel::metafileprotocol {

// The helper finds its end of the socket here.
constexpr int kSocketFd = 3;

// Reader -> helper: one message per picture, the path's bytes following this header. The drawing
// process answers picture or refused itself; the helper says started and, once the process has
// ended, exited.
struct Request {
    std::uint64_t id; // repeated in every reply about this picture
    std::uint32_t kind; // 0 WMF, 1 EMF
    std::int32_t cpuSeconds;
    std::int64_t addressSpaceBytes;
    // The size in bytes of the last picture the reader was sent (0: none yet). The process that
    // draws the picture after this one makes its pixels' memfd that large while it waits: the
    // pages of one collection are mostly of one size.
    std::int64_t lastPictureBytes;
};

enum class ReplyType : std::uint32_t {
    started = 1, // the decoding process runs: value = its pid
    picture = 2, // the pixels in a memfd passed along (sealed against writing): width, height, format, bytesPerLine
    refused = 3, // the decoder's message follows this header (UTF-8)
    exited = 4, // the decoding process is gone: value = its wait status
};

struct Reply {
    ReplyType type;
    std::int32_t value;
    std::uint64_t request; // the id of the request it answers: a late reply to an earlier one is dropped
    std::int32_t width, height, format, bytesPerLine;
};

// One message with fd passed along (SCM_RIGHTS); false unless all of it went.
inline bool sendWithFd(int socket, const QByteArray& body, int fd)
{
    iovec io { const_cast<char*>(body.constData()), size_t(body.size()) };
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
    msghdr message {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    ssize_t n;
    while ((n = ::sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) { }
    return n == body.size();
}

// One message into buffer, and the descriptor passed along with it in fd (close-on-exec; -1 when
// none came; any further ones are closed). As recvmsg, the byte count or -1; truncated when the
// message did not fit.
inline ssize_t receiveWithFd(int socket, char* buffer, size_t size, int& fd, bool& truncated)
{
    iovec io { buffer, size };
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr message {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n;
    while ((n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) { }
    fd = -1;
    truncated = n >= 0 && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (n < 0)
        return n;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int received;
            std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof received);
            if (fd < 0)
                fd = received;
            else
                ::close(received);
        }
    }
    return n;
}

} // namespace vorundel::metafileprotocol
