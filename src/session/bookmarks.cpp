// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/bookmarks.h"

#include <algorithm>

namespace vorundel {

namespace {

QString textOf(const Outline& tree, int node)
{
    const std::u16string_view t = tree.text(node);
    return QString::fromUtf16(t.data(), qsizetype(t.size()));
}

} // namespace

void Bookmarks::open(const QString& folder, const Outline& tree)
{
    folder_ = folder;
    // Only the address is kept, so the outline must outlive this object or the next open() or
    // clear(); toggle() reads it again.
    tree_ = &tree;
    kept_.clear();
    dropped_.clear();
    for (StoredBookmark& b : storedBookmarks(folder)) {
        const int node = b.line - 1;
        const bool shows = node >= 0 && node < tree.count() && textOf(tree, node) == b.text;
        // Only kept_ is searched, so a repeat of a kept line lands in neither list.
        const bool again = std::any_of(kept_.begin(), kept_.end(), [&](const auto& k) { return k.line == b.line; });
        if (again)
            continue;
        (shows ? kept_ : dropped_).push_back(std::move(b));
    }
    if (!dropped_.empty())
        storeBookmarks(folder_, kept_);
}

void Bookmarks::clear()
{
    folder_.clear();
    tree_ = nullptr;
    kept_.clear();
    dropped_.clear();
}

bool Bookmarks::contains(int node) const
{
    return std::any_of(kept_.begin(), kept_.end(), [&](const auto& b) { return b.line == node + 1; });
}

bool Bookmarks::toggle(int node)
{
    // With no collection open nothing can be bookmarked, so false still answers whether node is
    // bookmarked now.
    if (!tree_ || node < 0 || node >= tree_->count())
        return false;
    const auto at = std::find_if(kept_.begin(), kept_.end(), [&](const auto& b) { return b.line == node + 1; });
    const bool added = at == kept_.end();
    if (added)
        kept_.push_back({ node + 1, textOf(*tree_, node) });
    else
        kept_.erase(at);
    // New entries go to the end of kept_, so the stored order is the order of making.
    storeBookmarks(folder_, kept_);
    return added;
}

std::vector<int> Bookmarks::nodes() const
{
    std::vector<int> list;
    for (const StoredBookmark& b : kept_)
        list.push_back(b.line - 1);
    return list;
}

} // namespace vorundel
