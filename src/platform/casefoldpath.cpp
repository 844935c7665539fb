// SPDX-License-Identifier: GPL-3.0-or-later
// Case-insensitive name lookup with a per-folder listing cache revalidated by the folder's times.
#include "platform/casefoldpath.h"

#include "platform/codepage.h"

#include <QFile>

#include <ctime>
#include <dirent.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace vorundel {

namespace {

// Builds the key under which names are compared. Well-formed UTF-8 stretches are case folded and
// bytes outside them are copied as they are, so a name in another encoding still gets a usable
// key: the bytes FF 41 become FF 61.
std::string folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    const unsigned char* run = p; // start of the current well-formed stretch
    auto flush = [&](const unsigned char* upTo) {
        if (upTo == run)
            return;
        // ASCII stretches skip the round trip through QString; only A to Z change there.
        bool ascii = true;
        for (const unsigned char* q = run; q != upTo && ascii; ++q)
            ascii = *q < 0x80;
        if (ascii) {
            for (const unsigned char* q = run; q != upTo; ++q)
                out += (*q >= 'A' && *q <= 'Z') ? char(*q - 'A' + 'a') : char(*q);
        } else {
            out += QString::fromUtf8(reinterpret_cast<const char*>(run), upTo - run).toCaseFolded().toStdString();
        }
    };
    while (p < end) {
        const std::size_t n
            = wellFormedUtf8Length(std::string_view(reinterpret_cast<const char*>(p), std::size_t(end - p)));
        if (n > 0) {
            p += n;
            continue;
        }
        // A bad byte ends the stretch. Decoded with the rest it would become U+FFFD, and names
        // differing only in such bytes would share a key.
        flush(p);
        out += char(*p++);
        run = p;
    }
    flush(p);
    return out;
}

// lstat does not follow a final symlink, so a dangling link counts as existing. A failure of
// another kind, such as a folder without search permission, reads as absent.
bool entryExists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

// Identifies a folder's state. Device and inode notice another folder put at the same path; ctime
// notices a change even when mtime has been set back.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime {}, ctime {};
    bool operator==(const Stamp& o) const
    {
        return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec
            && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

// Follows symlinks, so a link to a folder is stamped as that folder. On false, stamp is left as it
// was.
bool stampOf(const std::string& folder, Stamp& stamp)
{
    struct stat st { };
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    stamp = { st.st_dev, st.st_ino, st.st_mtim, st.st_ctim };
    return true;
}

struct Listing {
    Stamp stamp;
    // A folder changed within this long of its listing may change again without a new time
    // (coarse file system clocks, FAT's two seconds): such a listing is not reused.
    bool settled = false;
    // With both A.bmp and a.bmp present, the key a.bmp yields A.bmp.
    std::unordered_map<std::string, std::string> byFoldedName; // the first in byte order
};

constexpr time_t kSettleSeconds = 2;
constexpr std::size_t kMaxFolders = 512;

// The caller takes stamp before the folder is read. A change during the reading then leaves the
// listing with an outdated stamp, which the next lookup rejects. A folder that cannot be opened
// gives an empty listing.
Listing listFolder(const std::string& folder, const Stamp& stamp)
{
    Listing listing;
    listing.stamp = stamp;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared: with mtime 100, a listing made at 102 is unsettled and one made
    // at 103 is settled. An mtime in the future is unsettled too.
    listing.settled = now.tv_sec - stamp.mtime.tv_sec > kSettleSeconds;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return listing;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        auto [it, added] = listing.byFoldedName.try_emplace(folded(name), name);
        // readdir promises no order, so the smaller name wins to make the choice repeatable.
        if (!added && std::string_view(it->second) > name)
            it->second = name;
    }
    ::closedir(dir);
    return listing;
}

class ListingCache {
public:
    // The entry of folder whose folded name is foldedName, empty when there is none.
    std::string find(const std::string& folder, const std::string& foldedName)
    {
        Stamp stamp;
        if (!stampOf(folder, stamp))
            return {};
        {
            const std::lock_guard lock(mutex_);
            const auto it = folders_.find(folder);
            if (it != folders_.end() && it->second.settled && it->second.stamp == stamp)
                return entryIn(it->second, foldedName);
        }
        // Listed without the lock: a big folder must not hold up another thread's lookups.
        Listing listing = listFolder(folder, stamp);
        // Copied out before the listing is moved into the map.
        std::string entry = entryIn(listing, foldedName);
        const std::lock_guard lock(mutex_);
        // Bounds memory by dropping everything at 512 folders; later lookups list their folders
        // again.
        if (folders_.size() >= kMaxFolders)
            folders_.clear();
        folders_.insert_or_assign(folder, std::move(listing));
        return entry;
    }

private:
    static std::string entryIn(const Listing& listing, const std::string& foldedName)
    {
        const auto it = listing.byFoldedName.find(foldedName);
        return it == listing.byFoldedName.end() ? std::string() : it->second;
    }

    // Guards folders_, whose listings another thread may replace or clear once it is released.
    std::mutex mutex_;
    std::unordered_map<std::string, Listing> folders_;
};

ListingCache& cache()
{
    static ListingCache instance;
    return instance;
}

// Splits at both slash kinds and drops empty parts: "a//b\c" gives a, b, c. The views point into
// relative's buffer, which must outlive them.
std::vector<std::string_view> components(std::string_view relative)
{
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < relative.size()) {
        const std::size_t j = relative.find_first_of("/\\", i);
        const std::size_t stop = j == std::string_view::npos ? relative.size() : j;
        if (stop > i)
            parts.push_back(relative.substr(i, stop - i));
        i = stop + 1;
    }
    return parts;
}

} // namespace

QByteArray caseFoldedName(const QByteArray& name)
{
    return QByteArray::fromStdString(folded(std::string_view(name.constData(), std::size_t(name.size()))));
}

// Corrects one component at a time: base "/data" and relative "PICS\a.bmp" give "/data/Pics/A.bmp"
// if that is what the disk holds. A leading slash or backslash makes relative absolute and base is
// ignored. With no components, the base or "/" comes back unchanged.
QByteArray resolveCasePath(const QByteArray& base, const QByteArray& relative)
{
    const std::string_view rel(relative.constData(), std::size_t(relative.size()));
    const bool absolute = !rel.empty() && (rel.front() == '/' || rel.front() == '\\');
    std::string path(absolute ? "/" : "");
    if (!absolute)
        path.append(base.constData(), std::size_t(base.size()));
    const std::vector<std::string_view> parts = components(rel);
    if (parts.empty())
        return QByteArray::fromStdString(path);
    if (!path.empty() && path.back() != '/')
        path += '/';
    const std::size_t baseLength = path.size();

    // The exact path first: one query for the usual case.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k)
            path += '/';
        path += parts[k];
    }
    if (entryExists(path))
        return QByteArray::fromStdString(path);

    // Back to the base; each part is now added again and corrected against the folder resolved so
    // far.
    path.resize(baseLength);
    bool found = true;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string_view part = parts[k];
        const std::size_t folderLength = path.size();
        if (k)
            path += '/';
        const std::size_t at = path.size();
        path += part;
        // After a miss the remaining parts are only appended. The dot names are kept because
        // listings leave them out.
        if (!found || part == "." || part == ".." || entryExists(path))
            continue;
        // An empty prefix means the current folder, which needs a name to be listed.
        const std::string folder = folderLength ? path.substr(0, folderLength) : std::string(1, '.');
        const std::string entry = cache().find(folder, folded(part));
        if (entry.empty()) {
            found = false; // the rest as spelled
            continue;
        }
        // Replaces through to the end, as the entry's byte length may differ from the spelling's.
        path.replace(at, std::string::npos, entry);
    }
    return QByteArray::fromStdString(path);
}

QString resolveCasePath(const QString& base, const QString& relative)
{
    return QFile::decodeName(resolveCasePath(QFile::encodeName(base), QFile::encodeName(relative)));
}

} // namespace vorundel
