// SPDX-License-Identifier: GPL-3.0-or-later
// Every way the reader can end keeps the marks; a second reader on one collection writes nothing.
#include "collection.h"
#include "readerchild.h"

#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

using namespace vorundel::test;

namespace {

QString joinLines(const QStringList& l)
{
    return l.join(QLatin1Char('\n'));
}

// The reader runs as a child process here, since several endings kill it. The test sees only what
// the child leaves: its exit, its messages and the files in the collection.
class EndingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        collection.writeIndex(kIndex);
        collection.addPage(QStringLiteral("p1.jpg"), 1200, 1600);
        collection.writeSettings(QStringLiteral("[system]\r\nadmin=1\r\n"));
    }
    // Builds the child's command line: the folder, the marks, then what to do after them, as in
    // "folder 1:350:1200 --then close".
    QStringList args(const QStringList& marks, const char* then) const
    {
        return QStringList { collection.path() } + marks
            + QStringList { QStringLiteral("--then"), QLatin1String(then) };
    }
    QString journalPath() const { return collection.file(QStringLiteral("data.txt.marks")); }

    const QStringList kIndex { QStringLiteral("Part"), QStringLiteral("\tFirst=p1.jpg"),
        QStringLiteral("\tSecond=p1.jpg"), QStringLiteral("\tThird=p1.jpg|5|5|") };
    // A mark is node:x:y. "1:350:1200" turns the record of node 1, "p1.jpg", into
    // "p1.jpg|350|1200|".
    const QStringList kMarks { QStringLiteral("1:350:1200"), QStringLiteral("2:40:50"), QStringLiteral("3:60:70") };
    // The index as saved after all three marks. The heading gains a bare "=", and the old spot 5|5
    // of the third note gives way to 60|70.
    const QStringList kMarked { QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|350|1200|"),
        QStringLiteral("\tSecond=p1.jpg|40|50|"), QStringLiteral("\tThird=p1.jpg|60|70|") };
    Collection collection;
};

// One way to end the child, and where its marks must be found afterwards.
struct Ending {
    const char* name;
    const char* then; // what the child does after its marks
    int signal; // what the test then sends it, 0 for nothing
    const char* ended; // how the child ended
    bool savedAtExit; // the index holds the marks at once; otherwise the journal does
};

// A close or a single signal of the first three kinds is an orderly exit that saves the index. The
// other endings stop the process before it can save, so the journal has to carry the marks.
const Ending kEndings[] = {
    { "window closed", "close", 0, "exit 0", true },
    { "SIGTERM", "wait", SIGTERM, "exit 0", true },
    { "SIGHUP", "wait", SIGHUP, "exit 0", true },
    { "SIGINT", "wait", SIGINT, "exit 0", true },
    { "SIGTERM twice, the second during the exit", "signal-twice", 0, "signal", false },
    { "SIGKILL", "wait", SIGKILL, "signal", false },
    { "abort", "abort", 0, "signal", false },
};

} // namespace

TEST_F(EndingsTest, EveryEndingKeepsEveryMarkForTheNextStart)
{
    // An orderly ending rewrites the index with the marks in it, so each round starts from these
    // bytes again; otherwise it would pass on the marks of the round before.
    const QByteArray original = collection.readIndexBytes();
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.name);
        collection.writeFile(QStringLiteral("data.txt"), original);
        {
            // The inner scope ends this child before the files are examined and before the next
            // reader starts on the same collection.
            ReaderChild reader(args(kMarks, e.then));
            ASSERT_TRUE(reader.ready()) << reader.stderrText().toStdString();
            if (e.signal)
                reader.signal(e.signal);
            EXPECT_EQ(reader.end(), e.ended);
            EXPECT_TRUE(reader.messages().isEmpty()) << joinLines(reader.messages()).toStdString();
        }
        // After an orderly exit the marks are in the index, and a journal left behind would be
        // applied again at the next start.
        if (e.savedAtExit) {
            EXPECT_EQ(collection.readIndexLines(), kMarked);
            EXPECT_FALSE(QFile::exists(journalPath()));
            continue;
        }
        // After a hard ending the index must be unchanged byte for byte, not half written, with
        // the journal beside it.
        EXPECT_EQ(collection.readIndexBytes(), original);
        EXPECT_TRUE(QFile::exists(journalPath()));
        // The next start applies the journal and says so once; its exit saves and drops it.
        ReaderChild next(args({}, "close"));
        ASSERT_TRUE(next.ready()) << next.stderrText().toStdString();
        EXPECT_EQ(next.end(), "exit 0");
        EXPECT_EQ(next.messages(), QStringList { QStringLiteral("Marks restored from an earlier run: 3.") });
        EXPECT_EQ(collection.readIndexLines(), kMarked);
        EXPECT_FALSE(QFile::exists(journalPath()));
    }
}

// The folder is remembered after the window has painted, and not lost by an exit that comes first.
TEST_F(EndingsTest, TheCollectionFolderIsRememberedByEveryOrderlyEnding)
{
    // XDG_CONFIG_HOME was pointed at a temporary folder by the Collection constructor, so the file
    // removed below is not the user's own.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vorundel/vorundel.conf");
    for (const Ending& e : kEndings) {
        if (!e.savedAtExit)
            continue;
        SCOPED_TRACE(e.name);
        // Without this a folder remembered in an earlier round would satisfy the check for this
        // one.
        QFile::remove(config);
        ReaderChild reader(args({}, e.then));
        ASSERT_TRUE(reader.ready()) << reader.stderrText().toStdString();
        if (e.signal)
            reader.signal(e.signal);
        EXPECT_EQ(reader.end(), e.ended);
        EXPECT_EQ(vorundel::IniFile(config).ReadString(QStringLiteral("reader"), QStringLiteral("last"), {}),
            QDir::cleanPath(collection.path()));
    }
}

TEST_F(EndingsTest, ASecondReaderIsToldItWillNotSaveAndWritesNothing)
{
    // The first reader makes one mark and stays open, which keeps the index its own while the
    // second comes and goes.
    ReaderChild first(args({ kMarks[0] }, "wait"));
    ASSERT_TRUE(first.ready());
    // Taken while the first reader runs, so a difference found later can only come from the time
    // the second one was open.
    const QByteArray indexBefore = collection.readIndexBytes();
    const QString settingsBefore = collection.settingsText();
    {
        ReaderChild second(args({ kMarks[1], kMarks[2] }, "close"));
        ASSERT_TRUE(second.ready());
        EXPECT_EQ(second.end(), "exit 0");
        EXPECT_EQ(second.messages(),
            QStringList { QStringLiteral("The index is open in another window; this window will not save it.") });
    }
    EXPECT_EQ(collection.readIndexBytes(), indexBefore);
    EXPECT_EQ(collection.settingsText(), settingsBefore);

    // On its exit the first reader saves its own mark and nothing of the second's: the second note
    // still has no spot and the third keeps 5|5.
    first.signal(SIGTERM);
    EXPECT_EQ(first.end(), "exit 0");
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|350|1200|"),
            QStringLiteral("\tSecond=p1.jpg"), QStringLiteral("\tThird=p1.jpg|5|5|") }));
    // The settings written by SetUp have no such entry; it gets there when the first reader exits.
    EXPECT_TRUE(collection.settingsText().contains(QStringLiteral("tv.width=")));
}

TEST_F(EndingsTest, RewriteRefusesWhileAReaderHasTheIndexOpen)
{
    const QString index = collection.file(QStringLiteral("data.txt"));
    // Runs the index tool to its end, for at most 20 seconds, and returns its exit code with what
    // it wrote to standard error.
    auto rewrite = [&] {
        QProcess tool;
        tool.start(QStringLiteral(VORUNDEL_BUILD_DIR "/vorundel-index"), { QStringLiteral("rewrite"), index });
        tool.waitForFinished(20000);
        return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
    };
    const QByteArray before = collection.readIndexBytes();
    {
        ReaderChild reader(args({}, "wait"));
        ASSERT_TRUE(reader.ready());
        // Refusal means exit code 1, a message naming the file, and an index left as it was.
        const auto [code, err] = rewrite();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(err,
            QStringLiteral("Not written: \"%1\" is open in a reader window; close the reader first.\n").arg(index));
        EXPECT_EQ(collection.readIndexBytes(), before);
        reader.signal(SIGKILL); // a crashed reader leaves no lock behind
        EXPECT_EQ(reader.end(), "signal");
    }
    EXPECT_EQ(rewrite().first, 0);
    // The index began as UTF-8, so the UTF-16LE mark shows that the tool did write it this time.
    EXPECT_TRUE(collection.readIndexBytes().startsWith("\xFF\xFE"));
}
