// SPDX-License-Identifier: GPL-3.0-or-later
// What a file is on disk at one moment (device, inode, size, times), to tell later whether it changed.
#pragma once
#include <QString>

#include <cstdint>
#include <optional>

namespace vorundel {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0, changedNanoseconds = 0;

    // The regular file at path (links followed); nothing for a missing file or another kind.
    static std::optional<FileStamp> of(const QString& path);
    bool operator==(const FileStamp& other) const = default;
};

} // namespace vorundel
