// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of marks: the records, what the journal replays after a crash, what the index keeps.
#include "session/collectionsession.h"
#include "session/indexpreload.h"
#include "session/markhistory.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorundel;
using vorundel::test::q;
using vorundel::test::TempFolder;

namespace {

// Part / First=p1.jpg / Second=p1.jpg|5|5| / Third=p2.jpg
const char kIndex[] = "\xEF\xBB\xBFPart\r\n\tFirst=p1.jpg\r\n\tSecond=p1.jpg|5|5|\r\n\tThird=p2.jpg\r\n";

// The node and the record count only for Mark; Undo and Redo leave the defaults, as the history
// itself knows which note they act on.
struct Step {
    enum Kind { Mark, Undo, Redo } kind;
    int d = 0;
    const char16_t* record = u"";
};

class MarkHistoryTest : public ::testing::Test {
protected:
    std::unique_ptr<CollectionSession> openSession()
    {
        auto s = std::make_unique<CollectionSession>(dir.path(), [this](const QString& m) { told << m; });
        s->open();
        return s;
    }
    // Copies the records into strings of their own, so that they can still be compared after the
    // session has gone.
    static std::vector<std::u16string> records(const CollectionSession& s)
    {
        std::vector<std::u16string> all;
        for (int i = 0; i < s.records.size(); ++i)
            all.emplace_back(s.records[i]);
        return all;
    }

    TempFolder dir;
    QStringList told;
};

} // namespace

TEST_F(MarkHistoryTest, UndoRedoAndWhatACrashOrAnExitLeaves)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Record 0, the heading "Part", is left out because no step touches it.
        std::vector<std::u16string> expected; // records 1 to 3 after the steps
        // An undo or redo that finds nothing to do adds no entry, so this list can be shorter than
        // the number of such steps.
        std::vector<int> undone; // the note each undo or redo gave back, in order
        int inForce;
    };
    // In the fourth case the undo gives 1, the mark on note 3 makes the redo find nothing, the
    // next undo gives 3 and the last finds nothing: { 1, 3 }, none in force. In the third, one
    // undo goes back to the earlier mark "|1|1|", not to the "|5|5|" of the index.
    const Case cases[] = {
        { "a mark undone", { { Step::Mark, 1, u"p1.jpg|10|20|" }, { Step::Undo } },
            { u"p1.jpg", u"p1.jpg|5|5|", u"p2.jpg" }, { 1 }, 0 },
        { "two marks undone, one redone",
            { { Step::Mark, 1, u"p1.jpg|10|20|" }, { Step::Mark, 2, u"p1.jpg|30|40|" }, { Step::Undo }, { Step::Undo },
                { Step::Redo } },
            { u"p1.jpg|10|20|", u"p1.jpg|5|5|", u"p2.jpg" }, { 2, 1, 1 }, 1 },
        { "the same note marked twice, undone once",
            { { Step::Mark, 2, u"p1.jpg|1|1|" }, { Step::Mark, 2, u"p1.jpg|2|2|" }, { Step::Undo } },
            { u"p1.jpg", u"p1.jpg|1|1|", u"p2.jpg" }, { 2 }, 1 },
        { "a new mark forgets what was undone",
            { { Step::Mark, 1, u"p1.jpg|10|20|" }, { Step::Undo }, { Step::Mark, 3, u"p1.jpg|7|8|" }, { Step::Redo },
                { Step::Undo }, { Step::Undo } },
            { u"p1.jpg", u"p1.jpg|5|5|", u"p2.jpg" }, { 1, 3 }, 0 },
        { "nothing to undo", { { Step::Undo }, { Step::Redo } }, { u"p1.jpg", u"p1.jpg|5|5|", u"p2.jpg" }, {}, 0 },
    };
    // Runs each case twice, since the same state must come back by two routes: from the journal
    // after a crash, from the saved index after an exit.
    for (const bool crash : { true, false }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (crash ? ", then a crash" : ", then the exit"));
            dir.write(q("data.txt"), kIndex);
            std::vector<std::u16string> after;
            {
                // This block ends the session before the next one opens the same folder.
                auto s = openSession();
                MarkHistory history;
                std::vector<int> undone;
                for (const Step& step : c.steps) {
                    std::optional<std::int32_t> d;
                    if (step.kind == Step::Mark)
                        history.mark(*s, step.d, step.record);
                    else
                        d = step.kind == Step::Undo ? history.undo(*s) : history.redo(*s);
                    if (d)
                        undone.push_back(*d);
                }
                EXPECT_EQ(undone, c.undone);
                EXPECT_EQ(history.marksInForce(), c.inForce);
                after = records(*s);
                EXPECT_EQ(std::vector<std::u16string>(after.begin() + 1, after.end()), c.expected);
                if (!crash)
                    s->close();
                // Else the session ends without its exit: the journal is all that is left.
            }
            // All records are compared, the heading included. After a crash, an undo must
            // therefore have reached the journal too, or the undone mark would come back here.
            auto next = openSession();
            EXPECT_EQ(records(*next), after);
            next->close();
        }
    }
    // Covers the messages of all the runs together. Reports of restored marks are expected after a
    // crash; what may not appear is a journal entry that no longer fits its line.
    EXPECT_TRUE(told.filter(q("could not be applied")).isEmpty()) << told.join(q("\n")).toStdString();
}
