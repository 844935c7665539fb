// SPDX-License-Identifier: GPL-3.0-or-later
// The owning descriptor and the EINTR-proof whole-file reads and writes.
#include "platform/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace vorundel {

// Ownership moves through release(), which leaves -1 behind, so a descriptor has one object to
// close it. The reads and writes loop because the kernel may transfer less than asked. The
// QByteArray form of readAll grows its buffer around the raw form, whose short count tells it that
// the file has ended.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int FileDescriptor::close()
{
    if (fd_ < 0)
        return 0;
    // Linux frees the descriptor even when close() fails, so it is never retried.
    const int result = ::close(release());
    return result == 0 ? 0 : errno;
}

ssize_t readAll(int fd, char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, buffer + filled, size - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        filled += std::size_t(n);
    }
    return ssize_t(filled);
}

int readAll(int fd, QByteArray& out, qsizetype expected, qsizetype limit)
{
    // An expected size of 10 gives an empty out 11 bytes: a 10-byte file leaves one unfilled and
    // the loop ends, while a longer one fills them all and the buffer grows by kChunk.
    constexpr qsizetype kChunk = 65536;
    // Bytes already in out are kept and count towards limit.
    qsizetype filled = out.size();
    // One spare byte so the read that meets the end needs no second allocation.
    out.resize(filled + std::clamp<qsizetype>(expected, 0, limit) + 1);
    for (;;) {
        const ssize_t n = readAll(fd, out.data() + filled, std::size_t(out.size() - filled));
        if (n < 0) {
            // Saved before truncate, which might change errno.
            const int e = errno;
            out.truncate(filled);
            return e;
        }
        filled += n;
        if (filled > limit) {
            out.truncate(filled);
            return EFBIG;
        }
        if (filled < out.size())
            break;
        out.resize(filled + kChunk); // the file is larger than expected
    }
    out.truncate(filled);
    return 0;
}

int writeAll(int fd, const char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        // Cleared so that a write returning 0, which sets no errno, can be told from a real error
        // and becomes ENOSPC.
        errno = 0;
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return errno != 0 ? errno : ENOSPC;
        data += n;
        size -= std::size_t(n);
        // pwrite leaves the file position alone, so the offset has to advance by hand.
        if (offset >= 0)
            offset += n;
    }
    return 0;
}

int syncFile(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

int syncFileData(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

int truncateFile(int fd, std::int64_t size)
{
    int r;
    do
        r = ::ftruncate(fd, off_t(size));
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

} // namespace vorundel
