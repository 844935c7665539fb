// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a collection's files: never blocking on a FIFO or a device, regular files only, links refused where asked.
#pragma once
#include "platform/posixfile.h"

#include <QString>

#include <cstdint>

namespace vorundel {

struct OpenOptions {
    enum class Access { Read, ReadWrite, Append };
    Access access = Access::Read;
    bool create = false; // a missing file is made, 0644 less the umask
    bool followLink = true; // false: a symlink in the path's last place is refused, never created through
};

class OpenedFile {
public:
    enum class Failure {
        None,
        System, // error() tells why
        Link, // a symlink where followLink was false
        NotRegularFile, // a folder, FIFO, device or socket
    };

    FileDescriptor fd;
    Failure failure = Failure::None;
    int error = 0; // errno, for Failure::System
    std::int64_t size = 0; // as fstat gave it
    QString kind; // Failure::NotRegularFile: "a folder", "a FIFO", "a device", "a socket"

    bool isOpen() const { return failure == Failure::None && fd.isOpen(); }
    bool missing() const; // no such file (or a dangling link that was followed)
    // The cause as messages quote it after "Cannot open file "…". ": the system's text, or what the
    // file is instead of a regular file.
    QString failureText() const;
};

// Opens path without ever waiting (O_NONBLOCK, which regular files ignore) and closed on exec; a
// path that is not a regular file is refused before it is opened (opening a device can act on it)
// and checked again with fstat once open.
OpenedFile openRegularFile(const QString& path, OpenOptions options = {});

} // namespace vorundel
