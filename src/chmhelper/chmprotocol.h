// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader and vorundel-chm say to each other, one frame per message.
//
// Started with the reader's process id as its argument, the CHM file open on kArchiveFd and the
// socket on standard input, the helper answers first with kOpened and the directory listing (each
// path as a 4-byte little-endian length and its bytes), or kNotOpened. Then each request is one
// opcode byte and an object path as the archive spells it; each answer is kFound and the data, or
// kMissing.
#pragma once
#include <QByteArray>
#include <QList>

namespace vorundel::chmprotocol {

// Where the helper finds the archive the reader opened for it.
inline constexpr int kArchiveFd = 3;

inline constexpr char kOpened = 'O';
inline constexpr char kNotOpened = 'N';
inline constexpr char kFound = 'F';
inline constexpr char kMissing = 'M';

// Asks for the object's own spelling of its path (an object, not a folder).
inline constexpr char kResolve = 'r';
// Asks for the object's bytes.
inline constexpr char kRead = 'g';

// Larger objects are not help text or pictures; refusing them keeps a damaged length harmless.
inline constexpr qsizetype kLargestObject = 256 * 1024 * 1024;

inline void appendPath(QByteArray& out, const QByteArray& path)
{
    const auto n = quint32(path.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    out.append(path);
}

// The paths of a listing after its first byte; stops at a malformed entry.
inline QList<QByteArray> listedPaths(const QByteArray& message)
{
    QList<QByteArray> paths;
    for (qsizetype at = 1; at + 4 <= message.size();) {
        quint32 n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(message[at + i]);
        at += 4;
        if (qsizetype(n) > message.size() - at)
            break;
        paths.append(message.mid(at, qsizetype(n)));
        at += n;
    }
    return paths;
}

} // namespace vorundel::chmprotocol
