// SPDX-License-Identifier: GPL-3.0-or-later
// Which notes cite which canon page and column: every note title's references, gathered at once.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vorundel {

class Outline;

class CitationIndex {
public:
    CitationIndex() = default;

    // Scans the title of every note (headings are not notes: node data -1) as the link menu does.
    // Reads nodes only, so it may run on any thread while no one changes them.
    static CitationIndex gather(const Outline& nodes);

    // Nodes whose titles cite page and column (1, 2, 3 for a, b, c), in outline order; empty for a
    // place no title can cite.
    std::span<const std::int32_t> citing(int page, int column) const;
    // Nodes citing page in one of its other columns but not in column itself, in outline order.
    std::vector<std::int32_t> citingOtherColumns(int page, int column) const;

    std::size_t citationCount() const { return nodes_.size(); } // (note, page, column) triples

private:
    static constexpr int kKeys = 1000 * 4; // page of at most three digits × 4 + column
    // Nodes by key page × 4 + column in CSR form: key k's nodes are nodes_[start_[k], start_[k + 1]).
    std::vector<std::int32_t> start_;
    std::vector<std::int32_t> nodes_;
};

} // namespace vorundel
