// SPDX-License-Identifier: GPL-3.0-or-later
// The read-only mark as the reader sees it, clearing it, and existence, on real files.
#include "platform/fileattributes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorundel;

namespace {

// Each test creates files with exact permission bits in a temporary folder, calls one of the
// attribute functions and compares its answer, or the bits left afterwards, with a table or a
// fixed expectation. The owner write bit alone separates Writable from ReadOnly, and
// setArchiveOnly() is expected to add that bit and change no other. file() builds the starting
// state and modeOf() reads the bits back.
class FileAttributes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString file(const char* name, mode_t mode)
    {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data\n");
        f.close();
        // Creation is subject to the umask, so the exact bits are set afterwards.
        EXPECT_EQ(::chmod(QFile::encodeName(p).constData(), mode), 0);
        return p;
    }
    static mode_t modeOf(const QString& p)
    {
        // If stat fails, the zeroed struct gives mode 0, which matches none of the expected modes.
        struct stat st { };
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 07777;
    }

    QTemporaryDir dir;
};

} // namespace

// Root passes access(W_OK) on every one of these, so only the mode bit can tell them apart.
TEST_F(FileAttributes, OwnerWriteBitDecidesReadOnly)
{
    // 0200 counts as writable though nobody may read it by its bits, and 0466 as read-only though
    // group and others may write.
    const struct {
        mode_t mode;
        FileAccess expected;
    } cases[] = {
        { 0644, FileAccess::Writable },
        { 0200, FileAccess::Writable },
        { 0444, FileAccess::ReadOnly },
        { 0466, FileAccess::ReadOnly },
        { 0000, FileAccess::ReadOnly },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(queryFileAccess(file("marker", c.mode)), c.expected);
    }
}

TEST_F(FileAttributes, MissingFileFailsTheQuery)
{
    EXPECT_EQ(queryFileAccess(dir.filePath(QStringLiteral("absent.txt"))), FileAccess::Missing);
    // A missing parent folder gives the same answer as a missing file.
    EXPECT_EQ(queryFileAccess(dir.filePath(QStringLiteral("absent/below.txt"))), FileAccess::Missing);
}

TEST_F(FileAttributes, ArchiveAloneAddsOnlyTheOwnerWriteBit)
{
    // Each result is the old mode with 0200 added: 0444 becomes 0644, not 0666, and 0640 already
    // has the bit.
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {
        { 0444, 0644 },
        { 0400, 0600 },
        { 0555, 0755 },
        { 0640, 0640 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString p = file("data.txt", c.before);
        setArchiveOnly(p);
        EXPECT_EQ(modeOf(p), c.after);
        EXPECT_EQ(queryFileAccess(p), FileAccess::Writable);
    }
}

TEST_F(FileAttributes, ArchiveAloneOnAMissingFileCreatesNothing)
{
    const QString p = dir.filePath(QStringLiteral("data.txt"));
    setArchiveOnly(p);
    EXPECT_FALSE(QFile::exists(p));
}

TEST_F(FileAttributes, OnlyRegularFilesExist)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("img")));
    EXPECT_TRUE(regularFileExists(file("data.txt", 0644)));
    // Existence does not depend on the file's own permissions, so mode 0000 still counts.
    EXPECT_TRUE(regularFileExists(file("locked.txt", 0000)));
    EXPECT_FALSE(regularFileExists(dir.filePath(QStringLiteral("img"))));
    EXPECT_FALSE(regularFileExists(dir.filePath(QStringLiteral("absent.txt"))));
}
