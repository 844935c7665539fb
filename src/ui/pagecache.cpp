// SPDX-License-Identifier: GPL-3.0-or-later
// The decoded pages kept for the next step.
#include "ui/pagecache.h"

#include <algorithm>

namespace vorundel {

// Keeps decoded pages in memory, bounded by a byte budget and a page count. setWanted gives their
// order of worth, insert adds a page and drops the farthest until the rest fit, and find hands a
// page back only while its file is unchanged. Each entry's path is in wanted_ and occurs once, and
// its copy matches rendition_.
PageCache::PageCache(qint64 budgetBytes, int maxPages)
    : budget_(budgetBytes)
    , maxPages_(maxPages)
{
}

void PageCache::setWanted(const QStringList& nearestFirst)
{
    wanted_ = nearestFirst;
    std::erase_if(entries_, [this](const Entry& e) { return !wanted_.contains(e.path); });
    dropFarthestUntilFits();
}

void PageCache::setRendition(const Rendition& rendition)
{
    if (!rendition.sameCopy(rendition_))
        entries_.clear();
    rendition_ = rendition;
}

std::optional<ShownPage> PageCache::find(const QString& path) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
    if (it == entries_.end())
        return std::nullopt;
    // A file that is gone or has another stamp counts as a miss; the stale entry stays until it is
    // replaced or dropped.
    const std::optional<FileStamp> now = FileStamp::of(path);
    if (!now || !(*now == it->stamp))
        return std::nullopt;
    return it->page;
}

bool PageCache::insert(const QString& path, const FileStamp& stamp, ShownPage page, const Rendition& madeFor)
{
    if (!isWanted(path) || page.picture.isNull() || !madeFor.sameCopy(rendition_))
        return false;
    std::erase_if(entries_, [&](const Entry& e) { return e.path == path; });
    entries_.push_back({ path, stamp, std::move(page) });
    dropFarthestUntilFits();
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
}

qint64 PageCache::bytes() const
{
    qint64 total = 0;
    for (const Entry& e : entries_)
        total += e.page.picture.sizeInBytes();
    return total;
}

int PageCache::rankOf(const QString& path) const
{
    return int(wanted_.indexOf(path));
}

void PageCache::dropFarthestUntilFits()
{
    while (!entries_.empty() && (count() > maxPages_ || bytes() > budget_)) {
        // Of pages ranked 0, 1 and 2, the one ranked 2 goes first. A lone page over the budget
        // goes too, which insert reports as false.
        const auto farthest = std::max_element(entries_.begin(), entries_.end(),
            [this](const Entry& a, const Entry& b) { return rankOf(a.path) < rankOf(b.path); });
        entries_.erase(farthest);
    }
}

} // namespace vorundel
