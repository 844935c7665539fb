// The tree of notes, held as flat arrays in file order, and the outline text file it is read from.
#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorundel {

// Node i is made from line i of the file; its absolute index (pre-order place) is i.
// No object per node: texts live in one pool, everything else in parallel arrays.
class Outline {
public:
    int count() const noexcept { return static_cast<int>(depth_.size()); }

    std::u16string_view text(int i) const;
    void setText(int i, std::u16string_view text);
    // Cuts node i's text to its first len characters without copying (used when splitting records).
    void truncateText(int i, std::size_t len);

    int depth(int i) const { return depth_[i]; }
    int parent(int i) const { return parent_[i]; } // -1 for a top-level node
    std::int32_t data(int i) const { return data_[i]; }
    void setData(int i, std::int32_t value) { data_[i] = value; }
    int next(int i) const { return i + 1 < count() ? i + 1 : -1; } // pre-order successor

    // Child navigation for tree views; parent -1 is the invisible root.
    int childCount(int parent) const;
    int child(int parent, int row) const;
    int row(int i) const { return row_[i]; }

    void clear();
    // Appends a node as the next line: depth at most one more than the last node's.
    void append(int depth, std::u16string_view text);

    // Reads the file (FF FE, FE FF, EF BB BF or the narrow code page), replacing the tree.
    // Throws Error: "Cannot open file "%s". %s" or "Invalid level (%d) for item "%s"";
    // after a level error the nodes made so far stay.
    void LoadFromFile(const QString& path);
    // Writes FF FE and every node as UTF-16LE, one TAB per level, CR LF after each, atomically.
    // Throws Error "Cannot create file "%s". %s"; the old file stays whole then.
    void SaveToFile(const QString& path) const;
    // The bytes SaveToFile writes.
    std::string serialize() const;

    // False after a load that stopped at an error: such a tree is only part of the user's file.
    bool loadCompleted() const noexcept { return loadCompleted_; }

private:
    void buildChildIndex() const;

    std::u16string pool_;
    std::vector<std::uint32_t> start_, length_;
    std::vector<std::int32_t> depth_, parent_, data_, row_;
    // Children of every node in CSR form, rebuilt lazily after appends.
    mutable std::vector<std::int32_t> childStart_, children_, rootChildren_;
    mutable bool childIndexValid_ = false;
    bool loadCompleted_ = true;
};

} // namespace vorundel
