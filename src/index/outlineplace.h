// SPDX-License-Identifier: GPL-3.0-or-later
// Where a node stands in the outline, for telling the reader: its number among the notes, the nodes above it.
#pragma once
#include "index/outline.h"

#include <vector>

namespace vorundel {

// The notes (nodes with a record) up to and including node; headings are not counted.
int noteNumber(const Outline& tree, int node);
int noteCount(const Outline& tree);
// The ancestors of node, the top-level one first.
std::vector<int> ancestorsOf(const Outline& tree, int node);

} // namespace vorundel
