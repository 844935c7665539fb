// SPDX-License-Identifier: GPL-3.0-or-later
// The marks journal: what it writes survives any text, and what it reads never harms the records.
#include "index/marksjournal.h"
#include "index/testfiles.h"
#include "platform/error.h"
#include "support/childprocess.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

using namespace vorundel;
using namespace vorundel::test;

namespace {

// Split like a loaded index: "text=record" is a note, a line without "=" a heading.
void build(Outline& tree, Records& records, const std::vector<std::u16string>& lines)
{
    tree.clear();
    for (const std::u16string& l : lines)
        tree.append(0, l);
    records.clear();
    SplitRecords(tree, records);
}

std::u16string rec(const Records& r, int i)
{
    return std::u16string(r[i]);
}

class MarksJournalTest : public ::testing::Test {
protected:
    QString index() const { return folder.path(QStringLiteral("data.txt")); }
    TempFolder folder;
    Outline tree;
    Records records;
};

} // namespace

TEST_F(MarksJournalTest, AnyTextTheIndexCanHoldComesBackExactly)
{
    // Display texts and records with every character the line format has to escape.
    const std::vector<std::u16string> texts = { u"plain", u"tab\tinside", u"back\\slash \\t not an escape", u"CR\rLF\n",
        u"U+FFFD \uFFFD kept", u"lone \xD800 high", u"lone \xDC00 low", u"龍樹菩薩 𠀀", u"" };
    std::vector<std::u16string> lines;
    for (const std::u16string& t : texts)
        lines.push_back(t + u"=old.jpg");
    build(tree, records, lines);
    {
        MarksJournal journal(index());
        for (int i = 0; i < tree.count(); ++i)
            journal.append(i, tree.text(i), texts[std::size_t(i)] + u".jpg|1|2|");
    }
    Records fresh;
    build(tree, fresh, lines);
    MarksJournal journal(index());
    const JournalReplay r = journal.replay(tree, fresh);
    EXPECT_EQ(r.applied, int(texts.size()));
    EXPECT_EQ(r.skipped(), 0);
    for (int i = 0; i < tree.count(); ++i)
        EXPECT_EQ(rec(fresh, i), texts[std::size_t(i)] + u".jpg|1|2|") << "line " << i + 1;
    // Nothing skipped: no unapplied file, the journal stays as it was for the index to take.
    EXPECT_FALSE(QFile::exists(journal.unappliedPath()));
    EXPECT_TRUE(journal.exists());
}

TEST_F(MarksJournalTest, EveryBadLineIsSkippedCountedAndKeptAsUnapplied)
{
    build(tree, records, { u"Head", u"One=a.jpg", u"Two=a.jpg", u"Three=a.jpg|5|5|" });
    struct Line {
        std::string bytes;
        const char* kind; // applied, stale, pastEnd, unparsable
    };
    const Line lines[] = {
        { "2\tOne\ta.jpg|10|20|", "applied" },
        { "3\tTwo renamed\ta.jpg|1|1|", "stale" }, // the line now shows another text
        { "1\tHead\ta.jpg|1|1|", "stale" }, // a heading takes no mark
        { "0\tHead\tx|1|1|", "pastEnd" }, { "5\tFive\tx|1|1|", "pastEnd" },
        { "99999999999999999999999\tOne\tx|1|1|", "pastEnd" }, { "", "unparsable" }, { "two\tOne\tx|", "unparsable" },
        { "-2\tOne\tx|", "unparsable" }, { "2\tOne", "unparsable" },
        { "2\tOne\tx\\q|", "unparsable" }, // an escape that is never written
        { "2\tOne\tx\\u12G4", "unparsable" }, { "2\tOne\t\xFF\xFEx|", "unparsable" }, // not UTF-8
        { "4\tThree\ta.jpg|7|8|", "applied" },
        { "2\tOne\ta.jpg|30|40|", "applied" }, // a later mark of the same line wins
    };
    std::string journal;
    std::string expectSkipped;
    int applied = 0, stale = 0, pastEnd = 0, unparsable = 0;
    for (const Line& l : lines) {
        const std::string& bytes = l.bytes;
        journal += bytes + '\n';
        const std::string_view kind = l.kind;
        applied += kind == "applied";
        stale += kind == "stale";
        pastEnd += kind == "pastEnd";
        unparsable += kind == "unparsable";
        if (kind != "applied")
            expectSkipped += bytes + '\n';
    }
    journal += std::string("\0\0\0\0", 4) + '\n'; // a block of zeros after a power cut
    expectSkipped += std::string("\0\0\0\0", 4) + '\n';
    ++unparsable;
    journal += "3\tTwo\ta.jpg|9|"; // torn: the write was cut short
    expectSkipped += "3\tTwo\ta.jpg|9|\n";

    MarksJournal j(index());
    folder.write(QStringLiteral("data.txt.marks"), journal);
    folder.write(QStringLiteral("data.txt.marks.unapplied"), "from before\n");
    const JournalReplay r = j.replay(tree, records);
    EXPECT_EQ(r.applied, applied);
    EXPECT_EQ(r.stale, stale);
    EXPECT_EQ(r.pastEnd, pastEnd);
    EXPECT_EQ(r.unparsable, unparsable);
    EXPECT_EQ(r.torn, 1);
    EXPECT_EQ(rec(records, 0), u"");
    EXPECT_EQ(rec(records, 1), u"a.jpg|30|40|");
    EXPECT_EQ(rec(records, 2), u"a.jpg");
    EXPECT_EQ(rec(records, 3), u"a.jpg|7|8|");
    // An earlier unapplied file is added to, never replaced; the journal keeps the applied lines.
    EXPECT_EQ(TempFolder::read(j.unappliedPath()), "from before\n" + expectSkipped);
    EXPECT_EQ(TempFolder::read(j.path()), "2\tOne\ta.jpg|10|20|\n4\tThree\ta.jpg|7|8|\n2\tOne\ta.jpg|30|40|\n");
}

TEST_F(MarksJournalTest, AJournalWithNothingToApplyIsRemoved)
{
    build(tree, records, { u"One=a.jpg", u"Two=a.jpg" });
    folder.write(QStringLiteral("data.txt.marks"), "1\tGone\ta.jpg|1|1|\n2\tTwo\ta.jp");
    MarksJournal j(index());
    const JournalReplay r = j.replay(tree, records);
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(r.skipped(), 2);
    EXPECT_FALSE(j.exists());
}

TEST_F(MarksJournalTest, AWriteCutShortByAFullDiskLeavesNoHalfLineBehind)
{
    // In a child: a file size limit (a full disk) cuts the second mark's line in the middle.
    const QString journalPath = MarksJournal::pathFor(index());
    const Outcome o = runInChild([&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        MarksJournal j(index());
        j.append(0, u"One", u"a.jpg|1|2|");
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = rlim_t(QFileInfo(j.path()).size() + 5);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "SKIP: setrlimit";
        try {
            j.append(1, u"Two", u"a.jpg|3|4|");
            return "the write did not fail";
        } catch (const Error&) {
        }
        limit.rlim_cur = unlimited;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        j.append(1, u"Two", u"a.jpg|5|6|"); // the disk has room again
        return {};
    });
    if (o.skipped())
        GTEST_SKIP() << o.message;
    ASSERT_TRUE(o.ok()) << describe(o);
    EXPECT_EQ(TempFolder::read(journalPath), "1\tOne\ta.jpg|1|2|\n2\tTwo\ta.jpg|5|6|\n");
}

TEST_F(MarksJournalTest, AReplayThatCannotKeepItsUnappliedLinesChangesNothing)
{
    build(tree, records, { u"One=a.jpg" });
    const std::string journal = "1\tOne\ta.jpg|1|2|\n1\tStale\tb.jpg|3|4|\n";
    folder.write(QStringLiteral("data.txt.marks"), journal);
    QDir().mkpath(folder.path(QStringLiteral("data.txt.marks.unapplied")));
    MarksJournal j(index());
    EXPECT_THROW(j.replay(tree, records), Error);
    EXPECT_EQ(rec(records, 0), u"a.jpg");
    EXPECT_EQ(TempFolder::read(j.path()), journal);
}

TEST_F(MarksJournalTest, RemoveDeletesTheJournalAndAFailedAppendSaysWhere)
{
    MarksJournal j(index());
    j.append(0, u"One", u"a.jpg|1|2|");
    EXPECT_TRUE(j.exists());
    j.remove();
    EXPECT_FALSE(j.exists());
    j.remove(); // nothing left to delete is no error

    MarksJournal nowhere(folder.path(QStringLiteral("no/such/folder/data.txt")));
    try {
        nowhere.append(0, u"One", u"a.jpg|1|2|");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot write file \"%1\". ").arg(nowhere.path())))
            << e.message().toStdString();
    }
}
