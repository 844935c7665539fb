// SPDX-License-Identifier: GPL-3.0-or-later
// The collection session without a window: what opening, marking and saving do to the files, in order.
#include "index/marksjournal.h"
#include "platform/collectionlock.h"
#include "session/collectionsession.h"
#include "session/indexpreload.h"
#include "settings/inifile.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <functional>
#include <memory>

using namespace vorundel;
using vorundel::test::q;
using vorundel::test::TempFolder;

namespace {

// Part / First=p1.jpg / Second=p1.jpg, UTF-8 with its mark.
const char kIndex[] = "\xEF\xBB\xBFPart\r\n\tFirst=p1.jpg\r\n\tSecond=p1.jpg\r\n";
// The same written back by a save without marks (UTF-16LE, headings joined).
const QStringList kSavedPlain { q("Part="), q("\tFirst=p1.jpg"), q("\tSecond=p1.jpg") };

// Stands in for a plain read in the checks below: a missing index or one still in its first
// encoding comes back as a single marker line, so a comparison fails with a readable value and
// tests can also expect the marker itself.
QStringList indexLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { q("<no index>") };
    const QByteArray bytes = f.readAll();
    // A save writes UTF-16LE, whose mark is FF FE, while the indexes the tests put in place start
    // with the UTF-8 mark EF BB BF. The first two bytes are therefore enough to tell whether a
    // save has happened.
    if (!bytes.startsWith("\xFF\xFE"))
        return { q("<not written back>") };
    // Skips the two bytes of the mark and counts in 16-bit units: a file of 92 bytes gives (92 -
    // 2) / 2 = 45 units.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The CR LF that ends the last line leaves one empty string after the split. Only that one is
    // removed, so a stray blank line at the end would still show up in a comparison.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Each test puts files in the folder, opens a session on it and then looks at the files and at the
// collected messages. The paths are worked out from the current folder on each call, so they stay
// right when a test replaces it.
class SessionTest : public ::testing::Test {
protected:
    QString index() const { return dir->path(q("data.txt")); }
    QString journal() const { return MarksJournal::pathFor(index()); }
    std::unique_ptr<CollectionSession> openSession(std::unique_ptr<IndexPreload> preload = nullptr)
    {
        // The callback writes into this fixture's list, so a session must not outlive the test
        // that opened it. Messages add up over several sessions until a test clears them.
        auto s = std::make_unique<CollectionSession>(dir->path(), [this](const QString& m) { told << m; });
        s->open(std::move(preload));
        return s;
    }
    QString record(const CollectionSession& s, int i) const
    {
        return QString::fromStdU16String(std::u16string(s.records[i]));
    }

    // Held by pointer so that a table test can swap in an empty folder for each case.
    std::unique_ptr<TempFolder> dir = std::make_unique<TempFolder>();
    QStringList told;
};

TEST_F(SessionTest, OpeningTable)
{
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> prepare;
        // Two separate answers: with no index there is nothing to journal against, yet the session
        // still counts as one that saves.
        bool savesIndex, journals;
        QStringList told; // $J: the journal's path, $I: the index's
        const char* record1;
    };
    const Case cases[] = {
        { "a plain collection", [](const TempFolder& t) { t.write(q("data.txt"), kIndex); }, true, true, {}, "p1.jpg" },
        { "a journal of an earlier run",
            [](const TempFolder& t) {
                t.write(q("data.txt"), kIndex);
                t.write(q("data.txt.marks"), "2\tFirst\tp1.jpg|350|1200|\n3\tRenamed\tp1.jpg|1|1|\n");
            },
            true, true,
            { q("Marks restored from an earlier run: 1. Marks from an earlier run that could not be applied: 1; they "
                "are kept in \"$J.unapplied\".") },
            "p1.jpg|350|1200|" },
        { "no index", [](const TempFolder&) {}, true, false,
            { q("Cannot open file \"$I\". No such file or directory") }, nullptr },
        { "an index found in another case", [](const TempFolder& t) { t.write(q("DATA.TXT"), kIndex); }, true, true, {},
            "p1.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session of the previous case ended with its loop pass, so no session is using the
        // folder that is deleted here.
        dir = std::make_unique<TempFolder>();
        told.clear();
        c.prepare(*dir);
        auto s = openSession();
        EXPECT_EQ(s->savesIndex(), c.savesIndex);
        EXPECT_EQ(s->journals(), c.journals);
        QStringList expected;
        // The folder's path is known only at run time, so the placeholders in the table are filled
        // in here.
        for (const QString& m : c.told)
            expected << QString(m).replace(q("$J"), journal()).replace(q("$I"), index());
        EXPECT_EQ(told, expected);
        // Null when there is no index, as there is then no record 1 to read.
        if (c.record1) {
            EXPECT_EQ(record(*s, 1), q(c.record1));
        }
    }
}

TEST_F(SessionTest, MarkThenCloseWritesTheIndexThenDropsTheJournal)
{
    dir->write(q("data.txt"), kIndex);
    auto s = openSession();
    s->mark(1, u"p1.jpg|10|20|");
    // The mark is on disk the moment it is made, before any save.
    EXPECT_EQ(TempFolder::read(journal()), "2\tFirst\tp1.jpg|10|20|\n");
    EXPECT_EQ(indexLines(index()), QStringList { q("<not written back>") });
    // The session object lives on to the end of the test, so the lock check below shows that
    // close() itself gives up the lock, not the destructor.
    s->close();
    EXPECT_EQ(indexLines(index()), QStringList({ q("Part="), q("\tFirst=p1.jpg|10|20|"), q("\tSecond=p1.jpg") }));
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    // The lock is released with the close: another reader takes it.
    EXPECT_TRUE(CollectionLock(index()).held());
}

// No mark is made in this session: the replayed one alone must be enough to have close() write the
// index. Otherwise the journal would have to stay, or its mark would be lost.
TEST_F(SessionTest, AJournalReplayedIsSavedAndThenRemoved)
{
    dir->write(q("data.txt"), kIndex);
    dir->write(q("data.txt.marks"), "3\tSecond\tp1.jpg|5|6|\n");
    auto s = openSession();
    EXPECT_EQ(told, QStringList { q("Marks restored from an earlier run: 1.") });
    s->close();
    EXPECT_EQ(indexLines(index()), QStringList({ q("Part="), q("\tFirst=p1.jpg"), q("\tSecond=p1.jpg|5|6|") }));
    EXPECT_FALSE(QFile::exists(journal()));
}

TEST_F(SessionTest, AFailingSaveKeepsTheJournalAndSaysWhere)
{
    struct Case {
        const char* name;
        void (*spoil)(const QString& index);
        // Decides the number of messages: two when the save reports its own failure before the
        // closing summary, otherwise the summary alone.
        bool createError; // the save's own failure is told first
    };
    const Case cases[] = {
        { "index deleted", [](const QString& i) { QFile::remove(i); }, false },
        { "a folder in its place",
            [](const QString& i) {
                QFile::remove(i);
                QDir().mkpath(i);
            },
            true },
        { "index made read-only", [](const QString& i) { ::chmod(QFile::encodeName(i).constData(), 0444); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        // Clears what the previous case left, before the index is written again. The folder case
        // leaves a directory at the index path, which QFile::remove does not delete, and a plain
        // file there is left for the next line.
        QDir(index()).removeRecursively();
        QFile::remove(index());
        // A failed save keeps its journal. Left here, it would be replayed by the next opening and
        // add a message to the count.
        QFile::remove(journal());
        dir->write(q("data.txt"), kIndex);
        auto s = openSession();
        s->mark(1, u"p1.jpg|10|20|");
        // Comes after the mark and before the close: the session has opened a good index and
        // journalled the mark, and only the save meets the damage.
        c.spoil(index());
        s->close();
        // Stops here on a wrong count, since the checks below index into the list.
        ASSERT_EQ(told.size(), c.createError ? 2 : 1) << told.join(u'\n').toStdString();
        if (c.createError) {
            EXPECT_TRUE(told[0].startsWith(q("Cannot create file"))) << told[0].toStdString();
        }
        EXPECT_EQ(told.last(),
            q("The index was not saved; this session's marks are kept in \"%1\" for the next start.").arg(journal()));
        EXPECT_EQ(TempFolder::read(journal()), "2\tFirst\tp1.jpg|10|20|\n");
    }
}

TEST_F(SessionTest, ASecondReaderOfAHeldCollectionWritesNothing)
{
    dir->write(q("data.txt"), kIndex);
    dir->write(q("data.txt.marks"), "2\tFirst\tp1.jpg|350|1200|\n");
    const std::string indexBefore = TempFolder::read(index());
    // Plays the first reader and stays held to the end of the test, past the session's close.
    CollectionLock first(index());
    ASSERT_TRUE(first.held());
    // Listed after the lock is taken, so whatever taking it adds to the folder belongs to the
    // state compared at the end.
    const QStringList entriesBefore = dir->entries();
    auto s = openSession();
    EXPECT_FALSE(s->savesIndex());
    EXPECT_FALSE(s->journals());
    EXPECT_EQ(told, QStringList { q("The index is open in another window; this window will not save it.") });
    // Its journal is the first reader's: not replayed, not touched.
    EXPECT_EQ(record(*s, 1), q("p1.jpg"));
    // Goes through each of the three calls that write files in a session holding the lock; here
    // none of them may change the index, the journal or the list of files.
    s->mark(1, u"p1.jpg|1|2|");
    s->commit();
    s->close();
    EXPECT_EQ(TempFolder::read(index()), indexBefore);
    EXPECT_EQ(TempFolder::read(journal()), "2\tFirst\tp1.jpg|350|1200|\n");
    EXPECT_EQ(dir->entries(), entriesBefore);
    // The warning from the opening is still the only message: neither commit() nor close() repeats
    // it or reports a failed save.
    EXPECT_EQ(told.size(), 1);
}

TEST_F(SessionTest, CommitSavesAndTheSessionGoesOn)
{
    dir->write(q("data.txt"), kIndex);
    auto s = openSession();
    s->mark(1, u"p1.jpg|10|20|");
    s->commit();
    EXPECT_EQ(indexLines(index()), QStringList({ q("Part="), q("\tFirst=p1.jpg|10|20|"), q("\tSecond=p1.jpg") }));
    EXPECT_FALSE(QFile::exists(journal()));
    // The saved file joins heading and data as "First=p1.jpg|10|20|". That form must not leak into
    // the tree in memory, which goes on being shown after a commit.
    EXPECT_EQ(s->nodes.text(1), u"First") << "the session's own tree keeps its display texts";
    // The commit removed the journal, so this mark has to start a new one; the file's return shows
    // that journalling goes on after a save.
    s->mark(2, u"p1.jpg|30|40|");
    EXPECT_TRUE(QFile::exists(journal()));
    s->close();
    // The second save must hold both marks, the one committed earlier and the one made since.
    EXPECT_EQ(
        indexLines(index()), QStringList({ q("Part="), q("\tFirst=p1.jpg|10|20|"), q("\tSecond=p1.jpg|30|40|") }));
    EXPECT_FALSE(QFile::exists(journal()));
}

TEST_F(SessionTest, AnIndexThatCannotBeWrittenBackIsNeverWrittenNorJournalled)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* told; // the first message, or null
    };
    // The literals are split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBFA" would be read as one escape. In the first case three tabs follow a line at
    // level 0. In the second, the byte FF can never occur in valid UTF-8.
    const Case cases[] = {
        { "a level error",
            "\xEF\xBB\xBF"
            "A=p.jpg\r\n\t\t\tToo deep\r\n",
            "Invalid level (3) for item \"Too deep\" (data.txt, line 2). The outline is shown up to line 1 and will "
            "not be saved." },
        { "bytes that are not UTF-8 behind the UTF-8 mark",
            "\xEF\xBB\xBF"
            "A=p\xFF.jpg\r\n",
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        dir->write(q("data.txt"), c.bytes);
        auto s = openSession();
        EXPECT_FALSE(s->journals());
        if (c.told) {
            ASSERT_FALSE(told.isEmpty());
            EXPECT_EQ(told[0], q(c.told));
        }
        // Node 0 is the line before the error in the first case, so there is a node to mark even
        // though the outline was cut short.
        s->mark(0, u"p.jpg|1|1|");
        s->close();
        // Compared byte for byte, so even the same text in another encoding would count as
        // written.
        EXPECT_EQ(TempFolder::read(index()), std::string(c.bytes));
        EXPECT_FALSE(QFile::exists(journal()));
    }
}

TEST_F(SessionTest, APreloadIsTakenOnlyForTheIndexItRead)
{
    dir->write(q("data.txt"), kIndex);
    TempFolder other;
    other.write(q("data.txt"), "\xEF\xBB\xBFOther=x.jpg\r\n");
    {
        // The inner block ends this session before the next one opens the same index.
        auto s = openSession(std::make_unique<IndexPreload>(CollectionSession::indexPathIn(dir->path())));
        EXPECT_EQ(s->nodes.count(), 3);
    }
    // The other folder's index has a single node, so a count of 3 shows that its preload was put
    // aside and this folder's own index was read.
    auto s = openSession(std::make_unique<IndexPreload>(CollectionSession::indexPathIn(other.path())));
    ASSERT_EQ(s->nodes.count(), 3) << "another folder's preload is not this index";
    EXPECT_EQ(s->nodes.text(0), u"Part");
}

TEST_F(SessionTest, KeysAndWhatEditorModeSaysWhenMarksCannotBeKept)
{
    struct Case {
        const char* name;
        const char* settings;
        bool index;
        QStringList told; // by reading the keys
    };
    // The message needs both conditions, editor mode and an index that cannot be written; the last
    // row shows that a reader without an index is told nothing when the keys are read.
    const Case cases[] = {
        { "defaults", "", true, {} },
        { "editor mode, writable index", "[system]\r\nadmin=1\r\n", true, {} },
        { "editor mode, no index", "[system]\r\nadmin=1\r\n", false,
            { q("The index cannot be written; marks made in this window cannot be kept.") } },
        { "reader mode, no index", "", false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        QFile::remove(index());
        if (c.index)
            dir->write(q("data.txt"), kIndex);
        const QString ini = dir->write(q("zemorin100.ini"), c.settings);
        auto s = openSession();
        // Opening without an index gives its own "Cannot open file" message. It is dropped so that
        // the table covers only what reading the keys says.
        told.clear();
        const CollectionKeys keys = s->readKeys(IniFile(ini));
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(keys.isAdmin, QByteArray(c.settings).contains("admin=1"));
        // None of the settings in the table names these keys, so the values here are the defaults.
        EXPECT_EQ(keys.imgFolder, q("img\\"));
        EXPECT_EQ(keys.chmFile, q("T25n1509.chm"));
        EXPECT_FALSE(keys.sortPic);
    }
}

} // namespace

TEST_F(SessionTest, ARetryAfterSpaceIsFreedSavesAndDropsTheJournal)
{
    dir->write(q("data.txt"), kIndex);
    auto s = openSession();
    s->mark(1, u"p1.jpg|10|20|");
    // A full disk for this process: the index rewritten (UTF-16) no longer fits; the user frees
    // space when asked, then retries.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that the save can report.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // The index as first written takes 40 bytes; saved as UTF-16 with the mark it needs 92, so 60
    // makes the save fail. Only the soft limit is lowered, which lets the process raise it again
    // without special rights.
    full.rlim_cur = 60;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    QStringList asked;
    // Called from within close(). It lifts the limit before answering Retry, so the second attempt
    // of the same close can succeed.
    s->setAskAfterFailedSave([&](const QString& question) {
        asked << question;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        return SaveFailureAnswer { SaveFailureAnswer::Choice::Retry, {} };
    });
    s->close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    // The limit and the signal handler belong to the whole process, so they are put back before
    // this check, which leaves the test when it fails.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(q("Of the marks it lacks, 1 in \"%1\" (applied at the next start).").arg(journal())))
        << asked[0].toStdString();
    EXPECT_EQ(indexLines(index()), QStringList({ q("Part="), q("\tFirst=p1.jpg|10|20|"), q("\tSecond=p1.jpg") }));
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    // The lock file stays behind after a close; it is the only entry allowed beside the index.
    EXPECT_EQ(dir->entries(), QStringList({ q("data.txt"), q("data.txt.lock") })) << "no conflict copy, no stray file";
}
