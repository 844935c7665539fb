// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/notehistory.h"

namespace vorundel {

// Keeps visited nodes in a list with current_ as cursor: showing a note cuts off what lies ahead
// and appends, back and forward only move the cursor.
void NoteHistory::shown(int node)
{
    if (current_ >= 0 && nodes_[std::size_t(current_)] == node)
        return;
    // With 5, 7, 9 and current_ 0, showing 4 leaves 5, 4.
    nodes_.erase(nodes_.begin() + (current_ + 1), nodes_.end());
    nodes_.push_back(node);
    if (int(nodes_.size()) > kMaxNotes)
        nodes_.pop_front();
    // Set from the size, since pop_front shifts the indexes.
    current_ = int(nodes_.size()) - 1;
}

int NoteHistory::back()
{
    if (!canGoBack())
        return -1;
    return nodes_[std::size_t(--current_)];
}

int NoteHistory::forward()
{
    if (!canGoForward())
        return -1;
    return nodes_[std::size_t(++current_)];
}

int nextNote(const Outline& nodes, int node, int step)
{
    if (node < 0 && step < 0)
        return -1;
    for (int i = node + step; i >= 0 && i < nodes.count(); i += step)
        if (nodes.data(i) != -1)
            return i;
    return -1;
}

} // namespace vorundel
