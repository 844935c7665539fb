// SPDX-License-Identifier: GPL-3.0-or-later
// An owning file descriptor, and whole-file reads and writes that survive signals: the POSIX file calls we share.
#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <sys/types.h>

namespace vorundel {

// Closes its descriptor when it goes; close() reports the error that a destructor would have to drop.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept
        : fd_(other.release())
    {
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release();
    // 0, or the errno of close(): the last write error of some file systems shows only here.
    int close();

private:
    int fd_ = -1;
};

// Reads until size bytes are in or the file ends, retrying reads a signal interrupted. Returns the
// count read (less than size only at the end of the file), or -1 with errno set.
ssize_t readAll(int fd, char* buffer, std::size_t size);

// Appends everything up to the end of the file to out. expected is the size the caller believes
// the file has (one allocation when it is right); more than limit bytes in all fail with EFBIG, so
// an endless device cannot exhaust memory. Returns 0 or the errno of the failure.
int readAll(int fd, QByteArray& out, qsizetype expected = 0, qsizetype limit = std::numeric_limits<qsizetype>::max());

// Writes all size bytes, retrying writes a signal interrupted: at the file's current position, or
// from offset when it is 0 or more. A write that makes no progress without saying why counts as a
// full disk. Returns 0 or the errno of the failure.
int writeAll(int fd, const char* data, std::size_t size, off_t offset = -1);

// fsync, fdatasync (the data and the size, not the times) and ftruncate: 0 or the errno.
int syncFile(int fd);
int syncFileData(int fd);
int truncateFile(int fd, std::int64_t size);

} // namespace vorundel
