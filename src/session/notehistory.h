// SPDX-License-Identifier: GPL-3.0-or-later
// The notes shown, in order, for going back and forward through them; and the next note in the outline.
#pragma once
#include "index/outline.h"

#include <QString>

#include <deque>

namespace vorundel {

class NoteHistory {
public:
    static constexpr int kMaxNotes = 100;

    // A note shown by any way but back and forward: what lay ahead of the current one is dropped.
    void shown(int node);
    // The node to show, or -1 at either end; the history moves only when there is one.
    int back();
    int forward();
    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ + 1 < int(nodes_.size()); }

private:
    std::deque<int> nodes_;
    int current_ = -1;
};

// The next (step 1) or previous (step -1) node with a record after node in outline order,
// headings skipped; -1 when there is none. From no node (-1) forward is the first note.
int nextNote(const Outline& nodes, int node, int step);

} // namespace vorundel
