// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/outline.h"

#include "index/unitscan.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/largebuffer.h"
#include "platform/posixfile.h"
#include "platform/regularfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace vorundel {

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr std::size_t kMaxUnits = 0x7FFFFFFFu; // offsets are 31 bits

QString fullPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void throwOpenError(const QString& path, int errnum)
{
    throw Error(QCoreApplication::translate("Outline", "Cannot open file \"%1\". %2")
                    .arg(fullPath(path), systemErrorText(errnum)));
}

// Memory for n UTF-16 units, not initialised. Huge pages for the big ones: the start-up's reader
// takes their faults itself in user space (touchPages), so that only it waits, never the window's
// thread.
std::shared_ptr<char16_t[]> uninitializedUnits(std::size_t n)
{
    const std::shared_ptr<std::byte[]> memory = allocateLargeBuffer(n * sizeof(char16_t));
    return std::shared_ptr<char16_t[]>(memory, reinterpret_cast<char16_t*>(memory.get()));
}

// Faults fresh memory in from user space. A fault taken inside read() (the kernel copying into a
// page not yet there) holds the process-wide memory-map lock, and every other thread's mmap or brk
// waits behind it: 2,400 such faults for a 9.8 MB index held the window's thread up for several
// milliseconds while the start-up's helper read. A fault taken here locks only this mapping.
void touchPages(void* memory, std::size_t bytes)
{
    constexpr std::size_t kPage = 4096;
    auto* const p = static_cast<volatile char*>(memory);
    for (std::size_t at = 0; at < bytes; at += kPage)
        p[at] = 0;
}

struct FileBytes {
    std::shared_ptr<char16_t[]> units; // the bytes, in memory aligned for UTF-16 units
    std::size_t size = 0; // in bytes
};

// The whole file with one read, under a shared flock: writers that lock wait. Only a regular file
// is read: a FIFO or a device would block the start-up or never end.
FileBytes readWholeFile(const QString& path)
{
    OpenedFile opened = openRegularFile(path);
    if (!opened.isOpen())
        throw Error(QCoreApplication::translate("Outline", "Cannot open file \"%1\". %2")
                        .arg(fullPath(path), opened.failureText()));
    if (tryLock(opened.fd.get(), LockKind::Shared) == LockResult::HeldElsewhere)
        throwOpenError(path, EWOULDBLOCK);

    FileBytes file;
    const auto size = static_cast<std::size_t>(opened.size);
    if (size / 2 >= kMaxUnits)
        throwOpenError(path, EFBIG);
    file.units = uninitializedUnits((size + 1) / 2);
    touchPages(file.units.get(), size);
    // Fewer bytes than fstat said: the file shrank meanwhile.
    const ssize_t n = readAll(opened.fd.get(), reinterpret_cast<char*>(file.units.get()), size);
    if (n < 0)
        throwOpenError(path, errno);
    file.size = std::size_t(n);
    return file;
}

void swapBytes(char16_t* begin, char16_t* end)
{
    for (char16_t* p = begin; p != end; ++p)
        *p = char16_t((*p >> 8) | (*p << 8));
}

bool pointsInto(const char16_t* p, const std::u16string& s)
{
    const std::less<const char16_t*> before;
    return !s.empty() && !before(p, s.data()) && before(p, s.data() + s.size());
}

} // namespace

void Outline::setText(int i, std::u16string_view text)
{
    start_[i] = storeAdded({ text });
    length_[i] = static_cast<std::uint32_t>(text.size());
}

void Outline::truncateText(int i, std::size_t len)
{
    if (len < length_[i])
        length_[i] = static_cast<std::uint32_t>(len);
}

void Outline::extendText(int i, char16_t separator, std::u16string_view tail)
{
    const std::uint32_t s = start_[i];
    const bool added = s & kAddedBit;
    const char16_t* pool = added ? added_.data() : loaded_.get();
    const std::size_t poolSize = added ? added_.size() : loadedSize_;
    const std::size_t end = (s & ~kAddedBit) + length_[i];
    const std::size_t newLength = length_[i] + 1 + tail.size();
    if (end + 1 + tail.size() <= poolSize && pool[end] == separator
        && (tail.data() == pool + end + 1 || std::u16string_view(pool + end + 1, tail.size()) == tail)) {
        length_[i] = static_cast<std::uint32_t>(newLength);
        return;
    }
    start_[i] = storeAdded({ text(i), std::u16string_view(&separator, 1), tail });
    length_[i] = static_cast<std::uint32_t>(newLength);
}

std::uint32_t Outline::storeAdded(std::initializer_list<std::u16string_view> parts)
{
    // A part may be a view into added_ itself, which the growth below can move: keep offsets.
    struct Part {
        const char16_t* data;
        std::size_t offset, size;
        bool inAdded;
    };
    Part resolved[4];
    std::size_t n = 0, total = 0;
    for (const std::u16string_view part : parts) {
        const bool inAdded = pointsInto(part.data(), added_);
        resolved[n++] = { part.data(), inAdded ? std::size_t(part.data() - added_.data()) : 0, part.size(), inAdded };
        total += part.size();
    }
    const std::size_t at = added_.size();
    if (at + total > kMaxUnits)
        throw std::length_error("outline texts exceed 2^31 characters");
    added_.resize(at + total);
    char16_t* out = added_.data() + at;
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t* from = resolved[k].inAdded ? added_.data() + resolved[k].offset : resolved[k].data;
        std::copy_n(from, resolved[k].size, out);
        out += resolved[k].size;
    }
    return static_cast<std::uint32_t>(at) | kAddedBit;
}

int Outline::childCount(int parent) const
{
    if (parent < -1 || parent >= count())
        return 0;
    if (!childIndexValid_)
        buildChildIndex();
    return childStart_[parent + 2] - childStart_[parent + 1];
}

int Outline::child(int parent, int row) const
{
    if (row < 0 || row >= childCount(parent))
        return -1;
    return children_[childStart_[parent + 1] + row];
}

void Outline::buildChildIndex() const
{
    const int n = count();
    // Slot p + 1 holds the children of p (slot 0: the top-level nodes); row_ places each child.
    childStart_.assign(std::size_t(n) + 2, 0);
    for (int i = 0; i < n; ++i)
        ++childStart_[parent_[i] + 2];
    for (int s = 1; s < n + 2; ++s)
        childStart_[s] += childStart_[s - 1];
    children_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        children_[childStart_[parent_[i] + 1] + row_[i]] = i;
    childIndexValid_ = true;
}

void Outline::clear()
{
    *this = Outline();
}

void Outline::addNode(int level, std::uint32_t start, std::uint32_t length)
{
    int parent = -1, row = 0;
    if (!depth_.empty()) {
        const int prev = count() - 1;
        if (level == depth_[prev] + 1) {
            parent = prev;
        } else {
            // Depths along the ancestors fall by one per step, so this stops at depth == level.
            int p = prev;
            while (depth_[p] > level)
                p = parent_[p];
            parent = parent_[p];
            row = row_[p] + 1;
        }
    }
    start_.push_back(start);
    length_.push_back(length);
    depth_.push_back(level);
    parent_.push_back(parent);
    data_.push_back(0);
    row_.push_back(row);
    childIndexValid_ = false;
}

void Outline::append(int depth, std::u16string_view text)
{
    const int limit = depth_.empty() ? 0 : depth_.back() + 1;
    if (depth < 0 || depth > limit)
        throw std::invalid_argument("Outline::append: depth more than one below the last node");
    addNode(depth, storeAdded({ text }), static_cast<std::uint32_t>(text.size()));
}

void Outline::cutLines(const char16_t* begin, const char16_t* end)
{
    // Room for lines of 24 units on average (the indexes made by hand average about 50): only
    // the pages written are memory, and shorter lines only make the arrays grow. Counting the
    // line ends first would read the whole text once more (1.4 ms of a 9.8 MB index's start-up).
    const std::size_t expected = std::size_t(end - begin) / 24 + 16;
    for (auto* v : { &start_, &length_ })
        v->reserve(expected);
    for (auto* v : { &depth_, &parent_, &data_, &row_ })
        v->reserve(expected);

    const char16_t* const base = loaded_.get();
    const char16_t* p = begin;
    while (p != end && *p != u'\0') {
        const char16_t* const lineStart = p;
        while (p != end && (*p == u'\t' || *p == u' '))
            ++p;
        const int level = static_cast<int>(p - lineStart);
        const char16_t* const textStart = p;
        p = unitscan::findLineBreak(p, end);
        const auto length = static_cast<std::uint32_t>(p - textStart);
        if (depth_.empty()) {
            addNode(0, static_cast<std::uint32_t>(textStart - base), length);
        } else if (level > depth_.back() + 1) {
            throw Error(QCoreApplication::translate("Outline", "Invalid level (%1) for item \"%2\"")
                            .arg(QString::number(level), QString::fromUtf16(textStart, length)));
        } else {
            addNode(level, static_cast<std::uint32_t>(textStart - base), length);
        }
        if (p != end && *p == u'\r')
            ++p;
        if (p != end && *p == u'\n')
            ++p;
        if (p != end && *p == u'\u2028')
            ++p;
    }
}

void Outline::LoadFromFile(const QString& path, const char* narrowCodeset)
{
    clear();
    loadCompleted_ = false;
    FileBytes file = readWholeFile(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.units.get());
    const std::size_t size = file.size;

    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        // UTF-16: the file's own buffer becomes the text pool; an odd final byte is left out.
        const bool bigEndian = bytes[0] == 0xFE;
        loadedSize_ = size / 2;
        loaded_ = std::move(file.units);
        if (bigEndian == kLittleEndian)
            swapBytes(loaded_.get() + 1, loaded_.get() + loadedSize_);
        cutLines(loaded_.get() + 1, loaded_.get() + loadedSize_);
    } else {
        const bool utf8Mark = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        const std::string_view content = utf8Mark ? std::string_view(reinterpret_cast<const char*>(bytes) + 3, size - 3)
                                                  : std::string_view(reinterpret_cast<const char*>(bytes), size);
        // Decodes content in codeset into the text pool; true when every byte decoded.
        auto decodeIn = [&](const char* codeset) {
            bool lossy = false;
            if (codeset == nullptr) { // UTF-8, straight into the pool
                loaded_ = uninitializedUnits(content.size());
                loadedSize_ = decodeUtf8(content, loaded_.get(), &lossy);
                return !lossy;
            }
            const std::u16string wide = decodeNarrow(content, codeset, &lossy);
            if (wide.size() > kMaxUnits)
                throwOpenError(path, EFBIG);
            loaded_ = uninitializedUnits(wide.size());
            loadedSize_ = wide.size();
            std::copy(wide.begin(), wide.end(), loaded_.get());
            return !lossy;
        };
        if (utf8Mark) {
            // Marked as UTF-8 yet not all of it: written back, the bytes that are not would be
            // U+FFFD for good.
            decodedWithoutLoss_ = decodeIn(nullptr);
        } else if (narrowCodeset) {
            narrowCodesetRead_ = narrowCodeset;
            decodedWithoutLoss_ = decodeIn(narrowCodeset);
        } else {
            // The locale's code page when all of it decodes there; else the code page of
            // Traditional Chinese Windows, where the collections are made; else the locale's
            // reading with U+FFFD, flagged so that it is never written back.
            const char* const locale = vorundel::narrowCodeset();
            narrowCodesetRead_ = locale;
            if (!decodeIn(narrowIsUtf8() ? nullptr : locale)) {
                if (decodeIn(kWindowsCodeset)) {
                    narrowCodesetRead_ = kWindowsCodeset;
                } else {
                    decodeIn(narrowIsUtf8() ? nullptr : locale);
                    decodedWithoutLoss_ = false;
                }
            }
        }
        file.units.reset();
        cutLines(loaded_.get(), loaded_.get() + loadedSize_);
    }
    loadCompleted_ = true;
}

std::size_t Outline::serializedSize() const
{
    std::size_t units = 1;
    for (int i = 0; i < count(); ++i)
        units += std::size_t(depth_[i]) + length_[i] + 2;
    return units * sizeof(char16_t);
}

void Outline::serializeInto(char* out) const
{
    auto put = [&out](const char16_t* units, std::size_t n) {
        if constexpr (kLittleEndian) {
            std::memcpy(out, units, n * sizeof(char16_t));
            out += n * sizeof(char16_t);
        } else {
            for (std::size_t k = 0; k < n; ++k) {
                *out++ = char(units[k] & 0xFF);
                *out++ = char(units[k] >> 8);
            }
        }
    };
    static constexpr char16_t kBom = 0xFEFF;
    static constexpr char16_t kLineEnd[] = { u'\r', u'\n' };
    static constexpr char16_t kTabs[] = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr int kTabRun = sizeof kTabs / sizeof kTabs[0] - 1;
    put(&kBom, 1);
    for (int i = 0; i < count(); ++i) {
        for (int d = depth_[i]; d > 0; d -= kTabRun)
            put(kTabs, std::size_t(std::min(d, kTabRun)));
        const std::u16string_view t = text(i);
        put(t.data(), t.size());
        put(kLineEnd, 2);
    }
}

std::string Outline::serialize() const
{
    std::string bytes(serializedSize(), '\0');
    serializeInto(bytes.data());
    return bytes;
}

void Outline::SaveToFile(const QString& path) const
{
    // One buffer, one write.
    const std::size_t size = serializedSize();
    const std::shared_ptr<char16_t[]> buffer = uninitializedUnits(size / sizeof(char16_t));
    char* const bytes = reinterpret_cast<char*>(buffer.get());
    serializeInto(bytes);
    const QString cause = writeFileAtomically(path, QByteArray::fromRawData(bytes, qsizetype(size)));
    if (!cause.isEmpty())
        throw Error(QCoreApplication::translate("Outline", "Cannot create file \"%1\". %2").arg(fullPath(path), cause));
}

} // namespace vorundel
