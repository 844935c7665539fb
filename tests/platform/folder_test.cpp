// SPDX-License-Identifier: GPL-3.0-or-later
// Folders made for a file with private permissions, and locks that one holder keeps from another.
#include "platform/filelock.h"
#include "platform/folder.h"
#include "platform/largebuffer.h"
#include "platform/regularfile.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace vorundel;
using vorundel::test::TempFolder;

namespace fs = std::filesystem;

// Exercises makeFoldersFor in a scratch folder, then looks at what it left behind. The cases run
// in order and build on each other: the first makes a and a/b, so the second finds a already
// there.
TEST(Folder, MakesEveryMissingFolderAboveAFileAndRefusesAFileInTheWay)
{
    TempFolder dir;
    dir.write(QStringLiteral("plain"), "x");
    struct Case {
        const char* name;
        const char* file;
        bool made;
    };
    const Case cases[] = {
        { "two levels missing", "a/b/file", true },
        { "the folder there already", "a/file", true },
        { "a file where a folder should be", "plain/file", false },
        { "a file in the folder itself", "file", true },
    };
    // With a umask of 0 the folders get exactly the mode passed in, so the later check for 0700
    // does not depend on the environment. It is process-wide and is therefore put back right after
    // the loop.
    const mode_t old = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeFoldersFor(dir.path(QString::fromLatin1(c.file)), 0700), c.made);
    }
    ::umask(old);
    struct stat st { };
    ASSERT_EQ(::stat((dir / "a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(openFolder(dir.path(QStringLiteral("a"))).isOpen());
    EXPECT_FALSE(openFolder(dir.path(QStringLiteral("plain"))).isOpen()) << "a file is no folder";
}

TEST(FileLock, AnExclusiveLockKeepsOutEveryOtherAndASharedOneOnlyExclusiveOnes)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("f"), "x");
    // Each call opens the file anew. The locks must belong to the opening, not to the process, or
    // a, b and c could never conflict here.
    auto open = [&] { return openRegularFile(path, { OpenOptions::Access::ReadWrite, false, true }); };
    const OpenedFile a = open(), b = open(), c = open();
    ASSERT_TRUE(a.isOpen() && b.isOpen() && c.isOpen());
    EXPECT_EQ(tryLock(a.fd.get(), LockKind::Shared), LockResult::Locked);
    EXPECT_EQ(tryLock(b.fd.get(), LockKind::Shared), LockResult::Locked);
    // Two shared holders, a and b, are enough to keep the exclusive one out.
    EXPECT_EQ(tryLock(c.fd.get(), LockKind::Exclusive), LockResult::HeldElsewhere);
    FileDescriptor folder = openFolder(dir.path());
    EXPECT_EQ(tryLock(folder.get(), LockKind::Exclusive), LockResult::Locked) << "the folder is a lock of its own";
}

TEST(LargeBuffer, SmallAndHugeBuffersAreWritableAndAligned)
{
    for (const std::size_t bytes : { std::size_t(0), std::size_t(100), std::size_t(9) << 20 }) {
        SCOPED_TRACE(bytes);
        const std::shared_ptr<std::byte[]> buffer = allocateLargeBuffer(bytes);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % alignof(std::max_align_t), 0u);
        // Even for 0 bytes one byte must be writable, hence the max with 1. The 9 MiB case writes
        // 9437184 bytes, and the last one is read back.
        std::memset(buffer.get(), 0xAB, std::max<std::size_t>(bytes, 1));
        EXPECT_EQ(buffer[std::max<std::size_t>(bytes, 1) - 1], std::byte { 0xAB });
    }
}
