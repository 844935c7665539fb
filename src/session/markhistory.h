// SPDX-License-Identifier: GPL-3.0-or-later
// The marks of one session, for undo and redo: each undo or redo is journalled as a mark of its own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorundel {

class CollectionSession;

class MarkHistory {
public:
    // Marks note d with record through the session (which journals it), remembering the record
    // it replaces; a new mark forgets what was undone.
    void mark(CollectionSession& session, std::int32_t d, std::u16string record);
    // Gives note d back the record it had before its last mark; the journal gets that record as
    // a line of its own, so a replay after a crash ends in the same records. The note undone,
    // or nothing when there is nothing to undo.
    std::optional<std::int32_t> undo(CollectionSession& session);
    std::optional<std::int32_t> redo(CollectionSession& session);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Marks in force that this session made: made, less those undone.
    int marksInForce() const { return int(done_); }
    void clear();

private:
    struct Step {
        std::int32_t d;
        std::u16string before;
        std::u16string after;
    };
    std::vector<Step> steps_;
    std::size_t done_ = 0; // steps_[0, done_) are in force
};

} // namespace vorundel
