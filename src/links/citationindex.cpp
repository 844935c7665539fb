// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/citationindex.h"

#include "index/outline.h"
#include "links/references.h"

#include <algorithm>
#include <iterator>

namespace vorundel {

namespace {

// Builds a lookup from a canon place to the notes citing it, and answers queries on it. gather
// collects the distinct places of each note's title, then groups the nodes by key; citing returns
// one key's slice as a view into the index, and citingOtherColumns combines such slices into a
// list of its own.
bool citable(int page, int column)
{
    return page >= 0 && page < 1000 && column >= 1 && column <= 3;
}

} // namespace

CitationIndex CitationIndex::gather(const Outline& nodes)
{
    // (key, node) in outline order, then a counting sort by key keeps each key's nodes in that order.
    struct Citation {
        std::int32_t key, node;
    };
    std::vector<Citation> found;
    const int count = nodes.count();
    for (int i = 0; i < count; ++i) {
        if (nodes.data(i) == -1)
            continue;
        // Pairs from here on belong to node i, so the duplicate check looks at this title alone.
        const std::size_t first = found.size();
        forEachReference(nodes.text(i), [&](const CanonReference& r) {
            // The tag serves as an array index below, so it must equal the page * 4 + column that
            // citing computes and stay under kKeys.
            const std::int32_t key = r.tag();
            // A title citing one place twice is one citing note.
            for (std::size_t k = first; k < found.size(); ++k)
                if (found[k].key == key)
                    return;
            found.push_back({ key, i });
        });
    }
    CitationIndex index;
    index.start_.assign(kKeys + 1, 0);
    // Counting one slot up makes the running sum yield start offsets: two nodes under key 5 and
    // one under key 7 give start_[5] = 0, start_[6] = 2, start_[7] = 2 and start_[8] = 3.
    for (const Citation& c : found)
        ++index.start_[c.key + 1];
    for (int k = 0; k < kKeys; ++k)
        index.start_[k + 1] += index.start_[k];
    index.nodes_.resize(found.size());
    // A separate write position per key, so that start_ itself stays unchanged.
    std::vector<std::int32_t> next(index.start_.begin(), index.start_.end() - 1);
    for (const Citation& c : found)
        index.nodes_[next[c.key]++] = c.node;
    return index;
}

std::span<const std::int32_t> CitationIndex::citing(int page, int column) const
{
    // start_ is empty in an index that gather did not build.
    if (!citable(page, column) || start_.empty())
        return {};
    const int key = page * 4 + column;
    return { nodes_.data() + start_[key], nodes_.data() + start_[key + 1] };
}

std::vector<std::int32_t> CitationIndex::citingOtherColumns(int page, int column) const
{
    std::vector<std::int32_t> others;
    if (!citable(page, column))
        return others;
    for (int c = 1; c <= 3; ++c) {
        if (c == column)
            continue;
        const std::span<const std::int32_t> in = citing(page, c);
        std::vector<std::int32_t> merged;
        merged.reserve(others.size() + in.size());
        // Both inputs must be ascending, which gather's outline order ensures; a node citing two
        // other columns comes out once.
        std::set_union(others.begin(), others.end(), in.begin(), in.end(), std::back_inserter(merged));
        others = std::move(merged);
    }
    const std::span<const std::int32_t> exact = citing(page, column);
    std::vector<std::int32_t> rest;
    rest.reserve(others.size());
    std::set_difference(others.begin(), others.end(), exact.begin(), exact.end(), std::back_inserter(rest));
    return rest;
}

} // namespace vorundel
