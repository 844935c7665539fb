// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/markhistory.h"

#include "session/collectionsession.h"

namespace vorundel {

// Keeps the session's marks as one list of steps with done_ as cursor. A new mark cuts off the
// undone tail, while undo and redo move the cursor and send a stored record back through
// session.mark.
void MarkHistory::mark(CollectionSession& session, std::int32_t d, std::u16string record)
{
    steps_.resize(done_);
    // The old record must be copied before session.mark replaces it.
    steps_.push_back({ d, std::u16string(session.records[d]), record });
    ++done_;
    session.mark(d, std::move(record));
}

std::optional<std::int32_t> MarkHistory::undo(CollectionSession& session)
{
    if (!canUndo())
        return std::nullopt;
    const Step& step = steps_[--done_];
    session.mark(step.d, step.before);
    return step.d;
}

std::optional<std::int32_t> MarkHistory::redo(CollectionSession& session)
{
    if (!canRedo())
        return std::nullopt;
    const Step& step = steps_[done_++];
    session.mark(step.d, step.after);
    return step.d;
}

void MarkHistory::clear()
{
    steps_.clear();
    done_ = 0;
}

} // namespace vorundel
