// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace vorundel {

// One stat call fills every field, so they all describe the same file. The change time still shows
// a rewrite after which the modification time was set back.
std::optional<FileStamp> FileStamp::of(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp { std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
        std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec), std::int64_t(st.st_ctim.tv_sec),
        std::int64_t(st.st_ctim.tv_nsec) };
}

} // namespace vorundel
