// SPDX-License-Identifier: GPL-3.0-or-later
// The tree of notes, held as flat arrays in file order, and the outline text file it is read from.
#pragma once
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorundel {

// Characters that never change while anyone holds them: the decoded index file. Node texts made
// by a load, and the records split off them, are views into it.
struct FrozenText {
    std::shared_ptr<const char16_t[]> data;
    std::size_t size = 0;
};

// Node i is made from line i of the file; its absolute index (pre-order place) is i.
// No object per node: texts live in pools, everything else in parallel arrays.
class Outline {
public:
    int count() const noexcept { return static_cast<int>(depth_.size()); }

    std::u16string_view text(int i) const
    {
        const std::uint32_t s = start_[i];
        const char16_t* p = (s & kAddedBit) ? added_.data() + (s & ~kAddedBit) : loaded_.get() + s;
        return { p, length_[i] };
    }
    void setText(int i, std::u16string_view text);
    // Cuts node i's text to its first len characters without copying (used when splitting records).
    void truncateText(int i, std::size_t len);
    // Makes node i's text its text + separator + tail. Where the stored characters right after the
    // text already read so (a record split off by truncateText and unchanged), nothing is copied.
    void extendText(int i, char16_t separator, std::u16string_view tail);

    int depth(int i) const { return depth_[i]; }
    int parent(int i) const { return parent_[i]; } // -1 for a top-level node
    std::int32_t data(int i) const { return data_[i]; }
    void setData(int i, std::int32_t value) { data_[i] = value; }
    int next(int i) const { return i + 1 < count() ? i + 1 : -1; } // pre-order successor

    // Child navigation for tree views; parent -1 is the invisible root. child() gives -1 for a
    // row out of range.
    int childCount(int parent) const;
    int child(int parent, int row) const;
    int row(int i) const { return row_[i]; }
    // Builds now what childCount and child would build at their first call (a tree view's first
    // layout), so a load on another thread can do it there.
    void prepareChildIndex() const
    {
        if (!childIndexValid_)
            buildChildIndex();
    }

    void clear();
    // Appends a node as the next line: depth at most one more than the last node's (0 for the
    // first node); throws std::invalid_argument otherwise.
    void append(int depth, std::u16string_view text);

    // Reads the file (FF FE, FE FF, EF BB BF or narrow text), replacing the tree. Narrow text is
    // read in narrowCodeset when one is named; else in the locale's code page when every byte
    // decodes in it, else in CP950 when every byte decodes in that, else in the locale's with
    // U+FFFD for what does not decode (see decodedWithoutLoss).
    // Throws Error: "Cannot open file "%s". %s" or "Invalid level (%d) for item "%s"";
    // after a level error the nodes made so far stay.
    void LoadFromFile(const QString& path, const char* narrowCodeset = nullptr);
    // Writes FF FE and every node as UTF-16LE, one TAB per level, CR LF after each, atomically.
    // Throws Error "Cannot create file "%s". %s"; the old file stays whole then.
    void SaveToFile(const QString& path) const;
    // The bytes SaveToFile writes.
    std::string serialize() const;

    // False after a load that stopped at an error: such a tree is only part of the user's file.
    bool loadCompleted() const noexcept { return loadCompleted_; }
    // False when the last load met bytes its code page (or, after a UTF-8 mark, UTF-8) could not
    // decode: writing such a tree back would replace the user's characters with U+FFFD.
    bool decodedWithoutLoss() const noexcept { return decodedWithoutLoss_; }
    // The character set the last load read narrow text in; empty when the file had a mark.
    const std::string& narrowCodesetRead() const noexcept { return narrowCodesetRead_; }

    // The decoded file the last load made; empty for a tree built by append.
    FrozenText loadedText() const { return { loaded_, loadedSize_ }; }

private:
    // start_ values with this bit set point into added_, the others into loaded_.
    static constexpr std::uint32_t kAddedBit = 0x80000000u;

    void addNode(int level, std::uint32_t start, std::uint32_t length); // throws the level error
    void cutLines(const char16_t* begin, const char16_t* end);
    std::uint32_t storeAdded(std::initializer_list<std::u16string_view> parts);
    std::size_t serializedSize() const;
    void serializeInto(char* out) const;
    void buildChildIndex() const;

    // The decoded file, never changed after the load (copies of the tree share it), and the texts
    // set or appended since.
    std::shared_ptr<char16_t[]> loaded_;
    std::size_t loadedSize_ = 0;
    std::u16string added_;
    std::vector<std::uint32_t> start_, length_;
    std::vector<std::int32_t> depth_, parent_, data_, row_;
    // Children of every node in CSR form (slot parent + 1; slot 0 is the root), rebuilt lazily
    // after appends.
    mutable std::vector<std::int32_t> childStart_, children_;
    mutable bool childIndexValid_ = false;
    bool loadCompleted_ = true;
    bool decodedWithoutLoss_ = true;
    std::string narrowCodesetRead_;
};

} // namespace vorundel
