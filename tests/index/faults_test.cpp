// SPDX-License-Identifier: GPL-3.0-or-later
// data.txt under faults: a full disk, a folder the user may not write, a reader killed mid-save,
// a read-only medium, a folder in the file's place, and sizes far beyond a real collection.
#include "index/outline.h"
#include "index/records.h"
#include "platform/error.h"
#include "platform/fileattributes.h"

#include "support/childprocess.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <climits>
#include <random>
#include <time.h>

using namespace vorundel;
using namespace vorundel::test;
namespace fs = std::filesystem;

namespace {

// n notes under a heading every 50, texts marked with tag so that two trees differ everywhere.
Outline makeOutline(int n, const char* tag)
{
    Outline tree;
    for (int i = 0; i < n; ++i) {
        const bool heading = i % 50 == 0;
        const std::string line = heading ? std::string(tag) + " part " + std::to_string(i)
                                         : std::string(tag) + " note " + std::to_string(i) + "=p"
                + std::to_string(i / 10) + ".jpg|" + std::to_string(i % 997) + "|" + std::to_string(i % 1601) + "|";
        tree.append(heading ? 0 : 1, QString::fromStdString(line).toStdU16String());
    }
    return tree;
}

// Empty when message is the create error for path with some cause after it.
std::string checkCreateError(const QString& error, const fs::path& path)
{
    const std::string message = error.toStdString();
    const std::string prefix = "Cannot create file \"" + path.string() + "\". ";
    if (message.rfind(prefix, 0) != 0 || message.size() == prefix.size())
        return "expected the create error for " + path.string() + ", got: " + message;
    return {};
}

// Empty when data.txt still holds exactly `before` and nothing else was left in its folder.
std::string checkUnchanged(const fs::path& file, const std::string& before, const std::vector<std::string>& keep)
{
    if (readBytes(file) != before)
        return "data.txt changed: " + std::to_string(readBytes(file).size()) + " bytes instead of "
            + std::to_string(before.size());
    const std::vector<std::string> stray = strayFiles(file.parent_path(), keep);
    if (!stray.empty())
        return "the failed save left " + stray.front() + " behind";
    return {};
}

// Saves `tree` over `file` (which holds `before`) both ways the reader does, expecting the create
// error and the old file whole.
std::string expectSaveRefused(
    const Outline& tree, const fs::path& file, const std::string& before, const std::vector<std::string>& keep)
{
    if (auto e = checkCreateError(errorOf([&] { tree.SaveToFile(q(file)); }), file); !e.empty())
        return "SaveToFile: " + e;
    if (auto e = checkCreateError(errorOf([&] { SaveIndex(tree, q(file)); }), file); !e.empty())
        return "SaveIndex: " + e;
    return checkUnchanged(file, before, keep);
}

} // namespace

TEST(IndexFaults, FullDiskKeepsTheOldFile)
{
    // The old index is small; the new one is 20,000 notes, far more than the disk takes.
    const std::string before = makeOutline(40, "old").serialize();
    const Outline bigger = makeOutline(20000, "new");
    const struct {
        const char* what;
        std::function<std::string(const fs::path& folder)> fault; // run after data.txt is written
    } cases[] = {
        { "file size limit (EFBIG)", [](const fs::path&) { return limitFileSize(16 * 1024); } },
        { "full tmpfs (ENOSPC)",
            [](const fs::path& folder) {
                fillDisk(folder / "filler");
                return std::string();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path file = folder / "data.txt";
        const bool ownDisk = std::string(c.what).find("tmpfs") != std::string::npos;
        EXPECT_IN_CHILD([&]() -> std::string {
            if (ownDisk)
                if (auto e = mountSmallDisk(folder.dir(), "256k"); !e.empty())
                    return e;
            writeBytes(file, before);
            if (auto e = c.fault(folder.dir()); !e.empty())
                return e;
            return expectSaveRefused(bigger, file, before, { "data.txt", "filler", "filler.tail" });
        });
    }
}

TEST(IndexFaults, FolderTheUserMayNotWrite)
{
    const std::string before = makeOutline(40, "old").serialize();
    const Outline after = makeOutline(60, "new");
    TempFolder folder; // root's, 0755: "nobody" may read and enter, not create
    const fs::path file = folder / "data.txt";

    // A file that is not theirs either: nothing can be written, and the exit path writes nothing.
    writeBytes(file, before);
    EXPECT_IN_CHILD([&]() -> std::string {
        if (::geteuid() != 0)
            return "SKIP: needs root to prepare a file the test user does not own";
        if (auto e = becomeNobody(); !e.empty())
            return e;
        if (auto e = checkCreateError(errorOf([&] { after.SaveToFile(q(file)); }), file); !e.empty())
            return e;
        if (queryFileAccess(q(file)) != FileAccess::ReadOnly)
            return "a file the user may not write must count as read-only";
        bool wrote = true;
        if (auto e = errorOf([&] { wrote = SaveIndex(after, q(file)); }); e != "<no error>")
            return "SaveIndex on a read-only index must not fail: " + e.toStdString();
        if (wrote)
            return "SaveIndex wrote a read-only index";
        return checkUnchanged(file, before, { "data.txt" });
    });

    // Their own file in a folder they may not add to: rewritten in place, whole.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    } else {
        ASSERT_EQ(::chmod(folder.dir().c_str(), 0555), 0);
    }
    EXPECT_IN_CHILD([&]() -> std::string {
        if (auto e = becomeNobody(); !e.empty())
            return e;
        bool wrote = false;
        if (auto e = errorOf([&] { wrote = SaveIndex(after, q(file)); }); e != "<no error>")
            return "SaveIndex: " + e.toStdString();
        if (!wrote || readBytes(file) != after.serialize())
            return "the index was not rewritten in place";
        return {};
    });
    ::chmod(folder.dir().c_str(), 0755);
}

// The save runs in a child that is killed at a random moment while it writes, round after round.
// Whatever moment it dies, data.txt must be the old file or the new one, byte for byte.
TEST(IndexFaults, KilledMidSaveLeavesTheOldOrTheNewFile)
{
    TempFolder folder;
    const fs::path file = folder / "data.txt";
    const std::string before = makeOutline(200000, "old").serialize();
    const Outline next = makeOutline(200000, "new");
    const std::string after = next.serialize();
    ASSERT_NE(before, after);

    // Forks a child that says "go" through a pipe, saves, and exits; returns its pid and the pipe.
    auto startSave = [&](int& readyFd) {
        int fds[2];
        if (::pipe(fds) != 0)
            return pid_t(-1);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            (void)!::write(fds[1], "g", 1);
            try {
                SaveIndex(next, q(file));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        char go;
        (void)!::read(fds[0], &go, 1);
        readyFd = fds[0];
        return pid;
    };
    auto now = [] {
        timespec t {};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
    };

    // One undisturbed save tells how long a save takes here; kills land across that span.
    writeBytes(file, before);
    int fd = -1;
    const long long start = now();
    const pid_t probe = startSave(fd);
    ASSERT_GT(probe, 0);
    const Outcome whole = waitForChild(probe, fd);
    const long long span = std::max(now() - start, 1000LL);
    ASSERT_TRUE(whole.ok()) << describe(whole);
    ASSERT_EQ(readBytes(file), after);

    std::mt19937 random(1509);
    int sawOld = 0, sawNew = 0, leftovers = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const std::string& stray : strayFiles(folder.dir(), { "data.txt" }))
            fs::remove(folder / stray);
        writeBytes(file, before);
        const long long delay = std::uniform_int_distribution<long long>(0, span * 11 / 10)(random);
        const pid_t pid = startSave(fd);
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(delay));
        ::kill(pid, SIGKILL);
        waitForChild(pid, fd);

        const std::string left = readBytes(file);
        ASSERT_TRUE(left == before || left == after)
            << "data.txt after a kill " << delay << " us into the save: " << left.size() << " bytes, neither old ("
            << before.size() << ") nor new (" << after.size() << ")";
        (left == before ? sawOld : sawNew)++;
        leftovers += static_cast<int>(strayFiles(folder.dir(), { "data.txt" }).size());
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
    RecordProperty("temporary_files_left", leftovers);
}

TEST(IndexFaults, ReadOnlyMediumIsReadButNeverWritten)
{
    const std::string before = makeOutline(40, "old").serialize();
    const Outline after = makeOutline(60, "new");
    // A file copied from a CD keeps its read-only mode; one on a mounted stick need not have it.
    for (const mode_t mode : { mode_t(0644), mode_t(0444) }) {
        SCOPED_TRACE(mode == 0444 ? "file marked read-only" : "file not marked");
        TempFolder folder;
        const fs::path file = folder / "data.txt";
        writeBytes(file, before);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        EXPECT_IN_CHILD([&]() -> std::string {
            if (auto e = mountReadOnly(folder.dir()); !e.empty())
                return e;
            Outline loaded;
            if (auto e = errorOf([&] { loaded.LoadFromFile(q(file)); }); e != "<no error>")
                return "load from a read-only medium: " + e.toStdString();
            if (loaded.count() != 40)
                return "loaded " + std::to_string(loaded.count()) + " nodes instead of 40";
            setArchiveOnly(q(file)); // fails quietly on this medium
            struct stat st { };
            if (::stat(file.c_str(), &st) != 0 || (st.st_mode & 07777) != mode)
                return "the file's mode changed on a read-only medium";
            bool wrote = true;
            if (auto e = errorOf([&] { wrote = SaveIndex(after, q(file)); }); e != "<no error>")
                return "SaveIndex on a read-only medium must write nothing and report nothing: " + e.toStdString();
            if (wrote)
                return "SaveIndex claims to have written to a read-only medium";
            if (auto e = checkCreateError(errorOf([&] { after.SaveToFile(q(file)); }), file); !e.empty())
                return e;
            return checkUnchanged(file, before, { "data.txt" });
        });
    }
}

TEST(IndexFaults, FolderInPlaceOfTheIndex)
{
    TempFolder folder;
    const fs::path file = folder / "data.txt";
    fs::create_directory(file);
    writeBytes(file / "inside.txt", "kept");

    Outline tree = makeOutline(3, "stale");
    const std::string loadError = errorOf([&] { tree.LoadFromFile(q(file)); }).toStdString();
    const std::string prefix = "Cannot open file \"" + file.string() + "\". ";
    EXPECT_EQ(loadError.rfind(prefix, 0), 0u) << loadError;
    EXPECT_GT(loadError.size(), prefix.size()) << "the cause is missing";
    EXPECT_EQ(tree.count(), 0);

    const Outline other = makeOutline(10, "new");
    EXPECT_EQ(checkCreateError(errorOf([&] { other.SaveToFile(q(file)); }), file), "");
    EXPECT_EQ(checkCreateError(errorOf([&] { SaveIndex(other, q(file)); }), file), "");
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(readBytes(file / "inside.txt"), "kept");
    EXPECT_EQ(strayFiles(folder.dir(), { "data.txt" }), std::vector<std::string>());
}

// Sizes no real collection has. Each file is loaded, split, joined, saved and loaded again.
TEST(IndexFaults, HugeLinesDeepTreesAndLongRecords)
{
    TempFolder folder;
    const fs::path file = folder / "data.txt";
    const std::string tenMegabytes(10 * 1024 * 1024, 'x');
    // 40 MB once decoded: held in memory mapped for huge pages rather than from the heap.
    const std::string twentyMegabytes(20 * 1024 * 1024, 'y');
    // A file staircase costs depth²/2 tabs, so the file goes 4,000 deep; 100,000 deep is in memory below.
    std::string staircase;
    for (int i = 0; i < 4000; ++i)
        staircase += std::string(static_cast<std::size_t>(i), '\t') + "s" + std::to_string(i) + "\n";
    staircase += "back at the top\n\tand down one\n";

    struct Case {
        const char* what;
        std::string file;
        std::function<void(const Outline& loaded, const Records& records)> check;
    };
    const Case cases[] = {
        { "a 10 MB heading", tenMegabytes,
            [&](const Outline& t, const Records& r) {
                ASSERT_EQ(t.count(), 1);
                EXPECT_EQ(t.text(0).size(), tenMegabytes.size());
                EXPECT_EQ(t.data(0), -1);
                EXPECT_TRUE(r[0].empty());
            } },
        { "a 20 MB heading", twentyMegabytes,
            [&](const Outline& t, const Records&) {
                ASSERT_EQ(t.count(), 1);
                EXPECT_EQ(t.text(0), std::u16string(twentyMegabytes.size(), u'y'));
            } },
        { "a 10 MB record", "Title=" + tenMegabytes,
            [](const Outline& t, const Records& r) {
                ASSERT_EQ(t.count(), 1);
                EXPECT_EQ(t.text(0), u"Title");
                EXPECT_EQ(r[0], std::u16string(kRecordLimit, u'x'));
            } },
        { "a 10,000-character record", "Note=p1.jpg|" + std::string(9988, '7') + "\nNext",
            [](const Outline& t, const Records& r) {
                ASSERT_EQ(t.count(), 2);
                EXPECT_EQ(r[0].size(), kRecordLimit);
                EXPECT_EQ(r[1], r[0]) << "the heading after it inherits the cut record";
            } },
        { "a staircase 4,000 levels deep", staircase,
            [](const Outline& t, const Records&) {
                ASSERT_EQ(t.count(), 4002);
                EXPECT_EQ(t.depth(3999), 3999);
                EXPECT_EQ(t.parent(3999), 3998);
                EXPECT_EQ(t.depth(4000), 0) << "one step back from the deepest level to the top";
                EXPECT_EQ(t.parent(4001), 4000);
                EXPECT_EQ(t.childCount(-1), 2);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, c.file);
        Outline tree;
        ASSERT_NO_THROW(tree.LoadFromFile(q(file)));
        Records records;
        SplitRecords(tree, records);
        c.check(tree, records);
        JoinRecords(tree, records);
        const std::string written = tree.serialize();
        ASSERT_NO_THROW(tree.SaveToFile(q(file)));
        ASSERT_EQ(readBytes(file), written);
        Outline again;
        ASSERT_NO_THROW(again.LoadFromFile(q(file)));
        EXPECT_EQ(again.count(), tree.count());
        EXPECT_EQ(again.serialize(), written) << "a second round trip changed the file";
    }
}

// Nothing that walks the tree may recurse once per level: 100,000 levels would overflow the stack.
TEST(IndexFaults, TreeOneHundredThousandLevelsDeep)
{
    constexpr int kDeep = 100000;
    Outline tree;
    for (int i = 0; i < kDeep; ++i)
        tree.append(i, u"step");
    tree.append(0, u"top");
    tree.append(1, u"child of top");
    ASSERT_EQ(tree.count(), kDeep + 2);
    EXPECT_EQ(tree.depth(kDeep - 1), kDeep - 1);
    EXPECT_EQ(tree.parent(kDeep - 1), kDeep - 2);
    EXPECT_EQ(tree.childCount(kDeep - 2), 1);
    EXPECT_EQ(tree.child(kDeep - 2, 0), kDeep - 1);
    EXPECT_EQ(tree.childCount(kDeep - 1), 0);
    EXPECT_EQ(tree.childCount(-1), 2);
    EXPECT_EQ(tree.child(-1, 1), kDeep);
    EXPECT_EQ(tree.parent(kDeep + 1), kDeep);

    Records records;
    SplitRecords(tree, records);
    JoinRecords(tree, records);
    EXPECT_EQ(tree.text(kDeep - 1), u"step=");
}

TEST(IndexFaults, RecordNumbersBeyondThirtyTwoBitsDoNotConvert)
{
    const struct {
        std::u16string record;
        Tplaceholder expected;
    } cases[] = {
        { u"a.jpg|2147483647|-2147483648|", { u"a.jpg", INT_MAX, INT_MIN } },
        { u"a.jpg|2147483648|-2147483649|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|4294967296|99999999999999999999999999|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|4294967307|12|", { u"a.jpg", 0, 12 } }, // not 11 by wrapping
        // The text after the first bar is cut at 1024 characters, so the bars beyond are not seen.
        { u"a.jpg|" + std::u16string(9000, u'1') + u"|7|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|12|" + std::u16string(5000, u' ') + u"|", { u"a.jpg", 12, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.record.substr(0, 60)).toStdString());
        const Tplaceholder p = ParseRecord(c.record);
        EXPECT_EQ(p.image, c.expected.image);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}
