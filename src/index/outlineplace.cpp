// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/outlineplace.h"

#include <algorithm>

namespace vorundel {

// Counts the nodes whose data is not -1 up to a place, and lists the nodes above one by following
// parent links.
int noteNumber(const Outline& tree, int node)
{
    int n = 0;
    for (int i = 0; i <= node && i < tree.count(); ++i)
        n += tree.data(i) != -1;
    return n;
}

int noteCount(const Outline& tree)
{
    // For an empty tree this passes -1, so the loop does not run.
    return noteNumber(tree, tree.count() - 1);
}

std::vector<int> ancestorsOf(const Outline& tree, int node)
{
    std::vector<int> above;
    if (node < 0 || node >= tree.count())
        return above;
    for (int p = tree.parent(node); p >= 0; p = tree.parent(p))
        above.push_back(p);
    std::reverse(above.begin(), above.end());
    return above;
}

} // namespace vorundel
