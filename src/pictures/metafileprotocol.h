// SPDX-License-Identifier: GPL-3.0-or-later
// The messages between the reader and vorundel-metafile --serve, on one SOCK_SEQPACKET socket.
#pragma once
#include <cstdint>

namespace vorundel::metafileprotocol {

// The helper finds its end of the socket here.
constexpr int kSocketFd = 3;

// The longest reply: its header and a refusal's text.
constexpr int kMostReplyText = 16384;

// Reader -> helper: one message per picture, with the picture file's descriptor passed along
// (opened by the reader, read-only) and the path's bytes following this header (for messages
// only: the helper opens nothing). The drawing process answers picture or refused itself; the
// helper says started and, once the process has ended, exited.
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

} // namespace vorundel::metafileprotocol
