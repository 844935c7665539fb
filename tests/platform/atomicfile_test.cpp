// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file: content, permission bits, links, and the old file kept whole on every failure.
#include "platform/atomicfile.h"
#include "platform/error.h"
#include "support/childprocess.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorundel;
using namespace vorundel::test;

namespace {

// Each test prepares a target in a temporary folder of its own, calls writeFileAtomically() and
// checks both the returned text, where an empty string means success, and what is left on disk.
// put() sets the old content and mode, and setFolderMode(0555) takes away an ordinary user's right
// to create files beside it. Cases that need a size limit or a lesser user wrap the write with
// inChild(), so those settings end with the child while the parent inspects the result. A failed
// write has to leave the old bytes in place.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override { path = dir.path(QStringLiteral("zemorin100.ini")); }
    // A test that locks the folder and then stops on a failed assertion leaves it at 0555. An
    // ordinary user cannot delete entries from such a folder, so write permission returns before
    // dir is destroyed.
    void TearDown() override { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); }

    static QByteArray contentOf(const QString& p)
    {
        QFile f(p);
        // The marker keeps an unreadable file from passing as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void put(const QByteArray& bytes, mode_t mode = 0644)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The mode comes last because an ordinary user could not open a 0444 file for writing.
        // chmod also ignores the umask, so modes such as 0664 arrive in full.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    mode_t modeOf(const QString& p) const
    {
        // lstat reports a symlink itself, not its target, which the link test relies on. The
        // zeroed struct yields mode 0 if the call fails.
        struct stat st { };
        ::lstat(QFile::encodeName(p).constData(), &st);
        return st.st_mode;
    }
    // Nothing but the file itself may remain in the folder, however the write ended.
    QStringList leftovers() const
    {
        QStringList names
            = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("zemorin100.ini"));
        return names;
    }
    void setFolderMode(mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0); }

    enum class As { Self, OrdinaryUser };
    // body in a child process, under a file size limit when one is given, and as an ordinary user
    // when asked (root hands it the file and drops to nobody, since root may write anywhere).
    Body inChild(const Body& body, As as, rlim_t sizeLimit = RLIM_INFINITY) const
    {
        // The arguments are copied into the returned function, but path is read through this, so
        // the fixture must still exist when it runs. An empty string is success; any other text is
        // the reason for failure and is passed on.
        return [=, this]() -> std::string {
            if (as == As::OrdinaryUser && ::geteuid() == 0) {
                // The hand-over must precede becomeNobody(), since a process without root can no
                // longer give files away. Without it, a 0644 file would be only readable to
                // nobody.
                if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                    return "cannot hand the file to nobody";
                if (std::string e = becomeNobody(); !e.empty())
                    return e;
            }
            if (sizeLimit != RLIM_INFINITY)
                if (std::string e = limitFileSize(sizeLimit); !e.empty())
                    return e;
            return body();
        };
    }

    TempFolder dir;
    QString path;
};

} // namespace

TEST_F(AtomicFile, CreatesANewFileWithTheUsualPermissions)
{
    // The umask is process-wide, so it is pinned for the one call and put back before any check.
    // With 022, the usual 0666 becomes 0644.
    const mode_t oldMask = ::umask(022);
    const QString cause = writeFileAtomically(path, "[window]\n");
    ::umask(oldMask);
    EXPECT_EQ(cause, QString());
    EXPECT_EQ(contentOf(path), "[window]\n");
    EXPECT_EQ(modeOf(path) & 07777, 0644u);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, ReplacesContentAndKeepsPermissionBits)
{
    for (const mode_t mode : { 0600u, 0640u, 0664u, 0606u }) {
        SCOPED_TRACE(mode);
        // Writing the four new bytes over this text without truncating would leave its tail
        // behind.
        put("old content that is longer than the new\n", mode);
        EXPECT_EQ(writeFileAtomically(path, "new\n"), QString());
        EXPECT_EQ(contentOf(path), "new\n");
        EXPECT_EQ(modeOf(path) & 07777, mode);
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(AtomicFile, WritesThroughASymlinkAndKeepsTheLink)
{
    const QString real = dir.path(QStringLiteral("real.ini"));
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(real, path));

    EXPECT_EQ(writeFileAtomically(path, "linked\n"), QString());
    // Renaming a new file over path would have left a regular file here and real.ini empty.
    EXPECT_TRUE(S_ISLNK(modeOf(path)));
    EXPECT_EQ(contentOf(real), "linked\n");
}

TEST_F(AtomicFile, FileTooLargeForTheLimitLeavesTheOldFileWhole)
{
    put("[window]\ntv.width=480\n");
    // 65536 bytes against a limit of 4096, so the write must fail partway.
    const QByteArray big(64 * 1024, 'x');
    EXPECT_IN_CHILD(inChild(
        [&]() -> std::string {
            const QString cause = writeFileAtomically(path, big);
            return cause == systemErrorText(EFBIG) ? "" : "expected the EFBIG text, got: " + cause.toStdString();
        },
        As::Self, 4096));
    EXPECT_EQ(contentOf(path), "[window]\ntv.width=480\n");
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, ReadOnlyFileIsRefusedEvenForRoot)
{
    put("kept\n", 0444);
    // Root is stopped by neither 0444 nor 0555, so the refusal has to come from
    // writeFileAtomically() looking at the mode itself.
    setFolderMode(0555);
    EXPECT_EQ(writeFileAtomically(path, "lost\n"), systemErrorText(EACCES));
    setFolderMode(0755);
    EXPECT_EQ(contentOf(path), "kept\n");
    EXPECT_EQ(modeOf(path) & 07777, 0444u);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, ReadOnlyFileInALockedFolderIsRefusedForAnOrdinaryUser)
{
    put("kept\n", 0444);
    setFolderMode(0555);
    EXPECT_IN_CHILD(inChild(
        [&]() -> std::string { return writeFileAtomically(path, "lost\n").isEmpty() ? "the write succeeded" : ""; },
        As::OrdinaryUser));
    setFolderMode(0755);
    EXPECT_EQ(contentOf(path), "kept\n");
}

TEST_F(AtomicFile, FolderWithoutNewFilesFallsBackToWritingInPlace)
{
    put("old content, longer than the new one\n", 0644);
    // A new file renamed over path would bring another inode number, so the number is noted before
    // the write.
    struct stat before { };
    ::stat(QFile::encodeName(path).constData(), &before);
    setFolderMode(0555);
    EXPECT_IN_CHILD(inChild([&] { return writeFileAtomically(path, "new\n").toStdString(); }, As::OrdinaryUser));
    setFolderMode(0755);
    EXPECT_EQ(contentOf(path), "new\n");
    struct stat after { };
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place, not replaced";
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, FailedInPlaceWritePutsTheOldContentBack)
{
    put("[window]\ntv.width=480\n", 0644);
    // The locked folder forces the in-place route, where the old bytes are already being
    // overwritten when the limit strikes. They are only 22 bytes, so putting them back fits under
    // 4096.
    setFolderMode(0555);
    const QByteArray big(64 * 1024, 'x');
    EXPECT_IN_CHILD(inChild(
        [&]() -> std::string {
            const QString cause = writeFileAtomically(path, big);
            return cause == systemErrorText(EFBIG) ? "" : "expected the EFBIG text, got: " + cause.toStdString();
        },
        As::OrdinaryUser, 4096));
    setFolderMode(0755);
    EXPECT_EQ(contentOf(path), "[window]\ntv.width=480\n");
}

TEST_F(AtomicFile, ImpossibleTargetsReportTheCause)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(writeFileAtomically(dir.path(QStringLiteral("folder")), "x"), systemErrorText(EISDIR));
    EXPECT_EQ(writeFileAtomically(dir.path(QStringLiteral("missing/zemorin100.ini")), "x"), systemErrorText(ENOENT));
    // The refused write must not have left a temporary file inside the folder it was aimed at.
    EXPECT_TRUE(QDir(dir.path(QStringLiteral("folder"))).isEmpty());
}
