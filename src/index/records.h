// SPDX-License-Identifier: GPL-3.0-or-later
// Note records: the text after "=" of each index line, parsed into image name and spot.
#pragma once
#include "index/outline.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorundel {

// A parsed record: "image|x|y|".
struct Tplaceholder {
    std::u16string image;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Tplaceholder&) const = default;
};

// One record per node, at the node's absolute index; headings hold the inherited record.
// Kept as wide text so nothing is lost to a code page. A record that lies in the shared frozen
// text (the loaded file) stays there; only others are copied into the records' own pool.
class Records {
public:
    int size() const noexcept { return static_cast<int>(start_.size()); }
    std::u16string_view operator[](int i) const
    {
        const std::uint32_t s = start_[i];
        const char16_t* p = (s & kOwnBit) ? pool_.data() + (s & ~kOwnBit) : shared_.data.get() + s;
        return { p, length_[i] };
    }
    void set(int i, std::u16string_view record);
    void append(std::u16string_view record);
    // Appends an entry sharing the text of entry i (heading inheritance, no copy).
    void appendCopyOf(int i);
    void clear();
    // Records found inside text are kept as views into it from now on (until clear).
    void shareText(FrozenText text) { shared_ = std::move(text); }
    void reserve(std::size_t entries);

private:
    // start_ values with this bit set point into pool_, the others into shared_.
    static constexpr std::uint32_t kOwnBit = 0x80000000u;

    std::uint32_t store(std::u16string_view record); // the start_ value for record

    FrozenText shared_;
    std::u16string pool_;
    std::vector<std::uint32_t> start_, length_;
};

constexpr std::size_t kRecordLimit = 1024;

// Splits every node into display text and record; sets node data (own index, or -1 for a heading).
void SplitRecords(Outline& tree, Records& records);
// Rewrites every node's text as display text + "=" + records[i], headings included.
void JoinRecords(Outline& tree, const Records& records);
Tplaceholder ParseRecord(std::u16string_view record);
std::u16string FormatRecord(const Tplaceholder& place);

// Writes the tree to indexPath when it exists, is not read-only, is no link leading out of its
// folder, and the load completed without loss (a text in an unknown code page would come back as
// U+FFFD).
// Returns true when it wrote. Throws the write error of Outline::SaveToFile.
bool SaveIndex(const Outline& tree, const QString& indexPath);

} // namespace vorundel
