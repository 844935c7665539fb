// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the marks journal: restored at start-up, dropped once saved, kept when not.
#include "readerfixture.h"

#include "support/childprocess.h"

#include <QDir>
#include <QFile>

#include <spawn.h>

using namespace vorundel::test;

namespace {

// Follows a mark from the click on the page through the journal data.txt.marks into the index. A
// mark is written to the journal at once; close() or commitData() writes the index and then
// removes the journal, while a failed save leaves it for the next open(), which applies it. The
// tests compare the records in memory, the files on disk and the errors and questions gathered by
// the base fixture. The read-only case runs the reader as a separate program and compares its
// output.
class MarksSessionTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        collection.writeIndex(kIndex);
        collection.addPage(QStringLiteral("p1.jpg"), 1200, 1600);
        // admin=1 opens the window in editor mode.
        collection.writeSettings(QStringLiteral("[system]\r\nadmin=1\r\n"));
    }
    // The node is clicked first because a mark goes to the selected note, and an earlier mark may
    // have moved the selection.
    void mark(int node, int x, int y)
    {
        clickNode(node);
        clickPage(x, y);
    }
    QString journal() const { return collection.file(QStringLiteral("data.txt.marks")); }
    QString record(int i) const { return QString::fromStdU16String(std::u16string(form->records[i])); }

    const QStringList kIndex { QStringLiteral("Part"), QStringLiteral("\tFirst=p1.jpg"),
        QStringLiteral("\tSecond=p1.jpg") };
};

} // namespace

TEST_F(MarksSessionTest, AnEarlierRunsJournalIsAppliedAndReportedInOneMessage)
{
    collection.writeFile(QStringLiteral("data.txt.marks"),
        "2\tFirst\tp1.jpg|350|1200|\n"
        "3\tRenamed since\tp1.jpg|1|1|\n"
        "9\tPast the end\tp1.jpg|1|1|\n"
        "3\tSecond\tp1.jpg|40|");
    open();
    EXPECT_EQ(errors,
        QStringList { QStringLiteral("Marks restored from an earlier run: 1. Marks from an earlier run that could not "
                                     "be applied: 3; they are kept in \"%1.unapplied\".")
                          .arg(journal()) });
    EXPECT_EQ(record(1), QStringLiteral("p1.jpg|350|1200|"));
    EXPECT_EQ(record(2), QStringLiteral("p1.jpg"));
    close();
    // Saving writes the heading as "Part=" although the index was made with plain "Part".
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|350|1200|"),
            QStringLiteral("\tSecond=p1.jpg") }));
    EXPECT_FALSE(QFile::exists(journal()));
    // The journal itself is gone after the save, but the three marks that found no place remain in
    // the second file.
    EXPECT_TRUE(QFile::exists(journal() + QStringLiteral(".unapplied")));
}

TEST_F(MarksSessionTest, AnIndexThatIsNotSavedAsksThenKeepsTheJournalAndSaysSo)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the path of
        // the index as their argument.
        void (*spoil)(const QString& index);
        const char* why; // the save's failure, as the question gives it
    };
    const Case cases[] = {
        { "index deleted", [](const QString& index) { QFile::remove(index); }, "it is gone or read-only" },
        { "a folder in its place",
            [](const QString& index) {
                // The folder takes the very path of the index, so a file can no longer be created
                // there.
                QFile::remove(index);
                QDir().mkpath(index);
            },
            "Cannot create file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        questions.clear();
        // Clears the folder that the second case leaves at this path; where there is no folder it
        // does nothing.
        QDir(collection.file(QStringLiteral("data.txt"))).removeRecursively();
        // A journal left by the previous case would be applied by open() and add its own message
        // to errors.
        QFile::remove(journal());
        collection.writeIndex(kIndex);
        open();
        mark(1, 10, 20);
        // Spoiled only after the mark: open() still needs a readable index, and the save at
        // close() is the step that must fail.
        c.spoil(collection.file(QStringLiteral("data.txt")));
        close();
        // Answered Discard: the journal keeps the mark for the next start, and the message says so.
        ASSERT_EQ(questions.size(), 1);
        // Only the start of the question is compared, down to the reason for the failure.
        EXPECT_TRUE(
            questions[0].startsWith(QStringLiteral("The index \"%1\" could not be saved: %2")
                                        .arg(collection.file(QStringLiteral("data.txt")), QLatin1String(c.why))))
            << questions[0].toStdString();
        EXPECT_EQ(errors,
            QStringList {
                QStringLiteral("The index was not saved; this session's marks are kept in \"%1\" for the next start.")
                    .arg(journal()) });
        EXPECT_TRUE(QFile::exists(journal()));
    }
}

TEST_F(MarksSessionTest, TheSessionManagersRequestSavesAndTheWindowGoesOn)
{
    open();
    mark(1, 10, 20);
    // The journal exists as soon as the mark is made, before anything has been saved.
    ASSERT_TRUE(QFile::exists(journal()));
    // Saves like an exit but leaves the window open, so the session can be continued below.
    form->commitData();
    EXPECT_EQ(collection.readIndexLines(),
        QStringList(
            { QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|10|20|"), QStringLiteral("\tSecond=p1.jpg") }));
    EXPECT_FALSE(QFile::exists(journal()));
    // The tree still shows display texts, and the next mark is journalled again.
    EXPECT_EQ(form->nodes.text(1), u"First");
    mark(2, 30, 40);
    EXPECT_TRUE(QFile::exists(journal()));
    close();
    // The second save holds both marks: the first from before commitData() and the one made after
    // it.
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|10|20|"),
            QStringLiteral("\tSecond=p1.jpg|30|40|") }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarksSessionTest, OnAReadOnlyMediumEditorModeSaysOnceThatMarksCannotBeKept)
{
    // The reader in a child that sees the collection read-only, as on a CD. The settings then
    // come from the user's configuration folder.
    const std::string folder = collection.path().toStdString();
    // The program started below inherits this environment, so it looks in the same configuration
    // folder.
    QFile settings(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/zemorin100.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[system]\r\nadmin=1\r\n");
    // Closed here so that the text is on disk before the other process reads it.
    settings.close();
    // The function returns an empty string for success and otherwise the reason for the failure.
    EXPECT_IN_CHILD([&]() -> std::string {
        if (std::string e = vorundel::test::mountReadOnly(folder); !e.empty())
            return e;
        int out[2];
        if (::pipe(out) != 0)
            return "pipe failed";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end becomes the program's standard output; the read end is of no use there and
        // is closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string child = VORUNDEL_BUILD_DIR "/readerchild";
        // Two marks are asked for, written as node:x:y, yet the message is expected a single time.
        std::vector<std::string> args = { child, folder, "1:10:20", "2:30:40", "--then", "close" };
        // The pointers lead into the strings of args, so args must not change until the program
        // has been started.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, child.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            return "cannot start readerchild";
        ::close(out[1]);
        // The write end held by this process has been closed by now; otherwise the pipe would not
        // report its end when the program exits.
        const vorundel::test::Outcome o = vorundel::test::waitForChild(pid, out[0]);
        const std::string expected
            = "message: The index cannot be written; marks made in this window cannot be kept.\nready\n";
        if (o.exitCode != 0 || o.message != expected)
            return vorundel::test::describe(o);
        return {};
    });
}
