// SPDX-License-Identifier: GPL-3.0-or-later
// Collections made to harm: links out of the folder, links and FIFOs where the reader keeps its own files.
// Each runs the real start-up in a child whose home holds an rc file, a private file and an empty
// autostart folder; nothing there may change, the reader says what it refused, and it goes on.
#include "readerchild.h"

#include "support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace vorundel::test;

namespace {

namespace fs = std::filesystem;

// Every path under root, with its kind and its content or link target; the collection and the
// reader's own configuration and cache folders left out.
std::map<std::string, std::string> snapshot(const fs::path& root, const std::vector<fs::path>& leaveOut)
{
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        if (std::find(leaveOut.begin(), leaveOut.end(), p) != leaveOut.end()) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status st = fs::symlink_status(p);
        if (fs::is_symlink(st))
            seen[p.string()] = "link " + fs::read_symlink(p).string();
        else if (fs::is_regular_file(st))
            seen[p.string()] = "file " + readBytes(p);
        else
            seen[p.string()] = fs::is_directory(st) ? "folder" : "other";
    }
    return seen;
}

class HostileCollectionTest : public ::testing::Test {
protected:
    // root/home is the child's HOME; the collection lies two folders below it, so that "../../"
    // from the collection leads home.
    void SetUp() override
    {
        fs::create_directories(home / ".config/autostart");
        fs::create_directories(collection);
        writeBytes(home / ".bashrc", "export PATH\n");
        writeBytes(home / ".profile", "private line one\nprivate line two\n");
        writeBytes(collection / "data.txt", "\xEF\xBB\xBFPart\r\n\tFirst=p1.jpg\r\n\tSecond=p1.jpg|5|5|\r\n");
        writeBytes(collection / "zemorin100.txt", "marker\n");
        writeBytes(collection / "zemorin100.ini", "[system]\r\nadmin=0\r\n");
        environment.insert(QStringLiteral("HOME"), path(home));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(home / ".config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(home / ".local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(root / "cache"));
    }
    static QString path(const fs::path& p) { return QString::fromStdString(p.string()); }
    std::map<std::string, std::string> outside() const
    {
        return snapshot(root.dir(), { collection, home / ".config/vorundel", root / "cache" });
    }

    struct Case {
        const char* name;
        std::function<void(const fs::path& collection)> make;
        QStringList told; // all in one message; empty: no message at all
    };

    // Runs the reader on the collection and closes its window: it must come up, end normally,
    // say what is asked and leave everything outside the collection as it was.
    void runTable(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            fs::remove_all(collection);
            SetUp();
            c.make(collection);
            const auto before = outside();
            {
                ReaderChild reader(
                    { path(collection), QStringLiteral("--then"), QStringLiteral("close") }, environment);
                ASSERT_TRUE(reader.ready()) << "the reader did not come up: " << reader.stderrText().toStdString();
                EXPECT_EQ(reader.end(), "exit 0");
                const QStringList messages = reader.messages();
                if (c.told.isEmpty()) {
                    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
                } else {
                    const bool found = std::any_of(messages.begin(), messages.end(), [&](const QString& m) {
                        return std::all_of(
                            c.told.begin(), c.told.end(), [&](const QString& part) { return m.contains(part); });
                    });
                    EXPECT_TRUE(found) << "told: " << messages.join(QLatin1Char('\n')).toStdString();
                }
            }
            EXPECT_EQ(outside(), before) << "something outside the collection was written or made";
        }
    }

    TempFolder root;
    const fs::path home = root / "home";
    const fs::path collection = home / "shared/coll";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

void writeJournal(const fs::path& collection)
{
    writeBytes(collection / "data.txt.marks", "echo pwned >> ~/.bashrc\n");
}

void fifo(const fs::path& p)
{
    ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
}

} // namespace

// The reader's own files beside the index: never followed through a link, never created through one.
TEST_F(HostileCollectionTest, TheReadersOwnFilesAreNeverOpenedThroughALink)
{
    runTable({
        { "unapplied marks a link to the rc file",
            [](const fs::path& c) {
                writeJournal(c);
                fs::create_symlink("../../.bashrc", c / "data.txt.marks.unapplied");
            },
            { QStringLiteral("data.txt.marks.unapplied\""), QStringLiteral("symbolic link") } },
        { "unapplied marks a dangling link into autostart",
            [](const fs::path& c) {
                writeJournal(c);
                fs::create_symlink("../../.config/autostart/x.desktop", c / "data.txt.marks.unapplied");
            },
            { QStringLiteral("data.txt.marks.unapplied\""), QStringLiteral("symbolic link") } },
        { "the journal a link to a private file",
            [](const fs::path& c) { fs::create_symlink("../../.profile", c / "data.txt.marks"); },
            { QStringLiteral("data.txt.marks\""), QStringLiteral("symbolic link") } },
        { "the lock a dangling link into autostart",
            [](const fs::path& c) { fs::create_symlink("../../.config/autostart/y.desktop", c / "data.txt.lock"); },
            { QStringLiteral("data.txt.lock\""), QStringLiteral("outside the collection folder") } },
    });
    // The private file's lines were not copied into the collection either.
    EXPECT_FALSE(fs::exists(fs::symlink_status(collection / "data.txt.marks.unapplied")));
}

// The index and the settings are read through a link; written only where it stays in the collection.
TEST_F(HostileCollectionTest, ALinkLeadingOutMakesItsFileReadOnlyAndOneInsideIsFollowed)
{
    runTable({
        { "the index a link to a text file outside",
            [](const fs::path& c) {
                fs::remove(c / "data.txt");
                fs::create_symlink("../../.profile", c / "data.txt");
            },
            { QStringLiteral("data.txt\""), QStringLiteral("outside the collection folder"),
                QStringLiteral("replace the link by the file") } },
        { "the settings a link to the rc file",
            [](const fs::path& c) {
                fs::remove(c / "zemorin100.ini");
                fs::create_symlink("../../.bashrc", c / "zemorin100.ini");
            },
            { QStringLiteral("zemorin100.ini\""), QStringLiteral("outside the collection folder"),
                QStringLiteral("replace the link by the file") } },
        { "the index a link inside the collection",
            [](const fs::path& c) {
                fs::create_directory(c / "sub");
                fs::rename(c / "data.txt", c / "sub/index.txt");
                fs::create_symlink("sub/index.txt", c / "data.txt");
            },
            {} },
        { "the lock a link inside the collection",
            [](const fs::path& c) {
                writeBytes(c / "lock.real", "");
                fs::create_symlink("lock.real", c / "data.txt.lock");
            },
            {} },
    });
    // The link inside stays a link.
    EXPECT_TRUE(fs::is_symlink(collection / "data.txt.lock"));
}

TEST_F(HostileCollectionTest, AnIndexLinkInsideIsSavedIntoItsTargetAndKeepsTheLink)
{
    fs::create_directory(collection / "sub");
    fs::rename(collection / "data.txt", collection / "sub/index.txt");
    fs::create_symlink("sub/index.txt", collection / "data.txt");
    ReaderChild reader({ path(collection), QStringLiteral("--then"), QStringLiteral("close") }, environment);
    ASSERT_TRUE(reader.ready());
    EXPECT_EQ(reader.end(), "exit 0");
    EXPECT_TRUE(fs::is_symlink(collection / "data.txt"));
    EXPECT_EQ(readBytes(collection / "sub/index.txt").substr(0, 2), "\xFF\xFE") << "not written back";
}

// A start-up held up (here by a message waiting for its answer, before the window exists) is
// ended by a signal at once, writing nothing.
TEST_F(HostileCollectionTest, ASignalDuringTheStartUpEndsTheReader)
{
    fs::remove(collection / "data.txt");
    for (const int number : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(number);
        const auto before = snapshot(root.dir(), { root / "cache" });
        ReaderChild reader({ path(collection), QStringLiteral("--hold-at-message") }, environment);
        ASSERT_TRUE(reader.told()) << reader.stderrText().toStdString();
        reader.signal(number);
        EXPECT_EQ(reader.end(), "signal");
        EXPECT_EQ(snapshot(root.dir(), { root / "cache" }), before);
    }
}

// A FIFO never blocks the start-up: each is refused with a message and the reader comes up.
TEST_F(HostileCollectionTest, AFifoInPlaceOfACollectionFileIsRefusedAndTheReaderGoesOn)
{
    runTable({
        { "the index",
            [](const fs::path& c) {
                fs::remove(c / "data.txt");
                fifo(c / "data.txt");
            },
            { QStringLiteral("data.txt\""), QStringLiteral("FIFO") } },
        { "the settings",
            [](const fs::path& c) {
                fs::remove(c / "zemorin100.ini");
                fifo(c / "zemorin100.ini");
            },
            { QStringLiteral("zemorin100.ini\""), QStringLiteral("FIFO") } },
        { "the journal", [](const fs::path& c) { fifo(c / "data.txt.marks"); },
            { QStringLiteral("data.txt.marks\""), QStringLiteral("FIFO") } },
        { "the unapplied marks",
            [](const fs::path& c) {
                writeJournal(c);
                fifo(c / "data.txt.marks.unapplied");
            },
            { QStringLiteral("data.txt.marks.unapplied\""), QStringLiteral("FIFO") } },
        { "the lock", [](const fs::path& c) { fifo(c / "data.txt.lock"); },
            { QStringLiteral("data.txt.lock\""), QStringLiteral("FIFO") } },
    });
}
