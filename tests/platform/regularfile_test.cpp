// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a collection's files: regular files only, never blocking, links refused and never created through.
#include "platform/regularfile.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vorundel;
using vorundel::test::TempFolder;

namespace {

namespace fs = std::filesystem;
using Access = OpenOptions::Access;
using Failure = OpenedFile::Failure;

// What stands at the name "f" in the folder before the open.
enum class Fixture { Nothing, Regular, Folder, Fifo, Socket, LinkToRegular, DanglingLink };

// Builds the fixture at "f". A failed ASSERT here only leaves this function, not the calling test.
void make(const TempFolder& dir, Fixture fixture)
{
    const fs::path f = dir / "f";
    switch (fixture) {
    case Fixture::Nothing: break;
    case Fixture::Regular: vorundel::test::writeBytes(f, "12345"); break;
    case Fixture::Folder: fs::create_directory(f); break;
    case Fixture::Fifo: ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); break;
    // bind() makes the socket's entry in the folder, and that entry stays after the descriptor is
    // closed.
    case Fixture::Socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", f.c_str());
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(s);
        break;
    }
    case Fixture::LinkToRegular:
        vorundel::test::writeBytes(dir / "target", "12345");
        // The target is relative, so it is looked up in the link's own folder.
        fs::create_symlink("target", f);
        break;
    // Nothing is written at "target", so the link leads nowhere until something creates it.
    case Fixture::DanglingLink: fs::create_symlink("target", f); break;
    }
}

struct Case {
    const char* name;
    Fixture fixture;
    // In the braces below, the second value asks for creation and the third for following links.
    // The default {} reads, creates nothing and follows.
    OpenOptions options;
    Failure failure;
    int error; // for Failure::System
    // For LinkToRegular this is true because make() wrote the target. For a dangling link it would
    // show that the open created a file through the link.
    bool targetMade; // "target" exists afterwards
};

// The two dangling cases differ in cause: following the link to read fails with ENOENT from the
// system, while creating is refused as Link and must leave "target" absent.
const Case kCases[] = {
    { "a regular file, read", Fixture::Regular, {}, Failure::None, 0, false },
    { "nothing, read", Fixture::Nothing, {}, Failure::System, ENOENT, false },
    { "nothing, created", Fixture::Nothing, { Access::Append, true, false }, Failure::None, 0, false },
    { "a folder", Fixture::Folder, {}, Failure::NotRegularFile, 0, false },
    { "a folder, for appending", Fixture::Folder, { Access::Append, true, false }, Failure::NotRegularFile, 0, false },
    { "a FIFO, read", Fixture::Fifo, {}, Failure::NotRegularFile, 0, false },
    { "a FIFO, for appending", Fixture::Fifo, { Access::Append, true, false }, Failure::NotRegularFile, 0, false },
    { "a socket", Fixture::Socket, { Access::ReadWrite, false, true }, Failure::NotRegularFile, 0, false },
    { "a link, followed", Fixture::LinkToRegular, {}, Failure::None, 0, true },
    { "a link, not followed", Fixture::LinkToRegular, { Access::Read, false, false }, Failure::Link, 0, true },
    { "a dangling link, followed", Fixture::DanglingLink, {}, Failure::System, ENOENT, false },
    { "a dangling link, created through: refused", Fixture::DanglingLink, { Access::Append, true, false },
        Failure::Link, 0, false },
};

} // namespace

TEST(RegularFile, OpensOnlyRegularFilesWithoutWaitingAndNeverCreatesThroughALink)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no "f" or "target" is left over from the one before.
        TempFolder dir;
        make(dir, c.fixture);
        // A FIFO opened without O_NONBLOCK would hang here for ever.
        const OpenedFile f = openRegularFile(dir.path(QStringLiteral("f")), c.options);
        EXPECT_EQ(f.failure, c.failure) << f.failureText().toStdString();
        EXPECT_EQ(f.fd.isOpen(), c.failure == Failure::None);
        // The error number is only compared for System; for the other failures the cause is the
        // kind of thing found.
        if (c.failure == Failure::System) {
            EXPECT_EQ(f.error, c.error);
        }
        if (c.failure != Failure::None) {
            EXPECT_FALSE(f.failureText().isEmpty());
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / "target")), c.targetMade);
        // Both fixtures hold "12345", so the size must be 5. Through a followed link it is the
        // target's size, not the length of the link's text.
        if (c.fixture == Fixture::Regular || (c.fixture == Fixture::LinkToRegular && f.isOpen())) {
            EXPECT_EQ(f.size, 5);
        }
    }
}

TEST(RegularFile, TheCauseSaysWhatStandsThereInstead)
{
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    // Leads to the FIFO, yet the text must speak of a symbolic link: the refusal concerns the link
    // itself, not what it points to.
    fs::create_symlink("pipe", dir / "link");
    EXPECT_EQ(openRegularFile(dir.path(QStringLiteral("pipe"))).failureText(),
        QStringLiteral("It is a FIFO, not a regular file."));
    // A folder gets the system's own message. It is asked for at run time, since its wording
    // depends on the locale.
    EXPECT_EQ(openRegularFile(dir.path(QStringLiteral("folder"))).failureText(),
        QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_TRUE(openRegularFile(dir.path(QStringLiteral("link")), { Access::Read, false, false })
                    .failureText()
                    .contains(QStringLiteral("symbolic link")));
}

TEST(RegularFile, AppendsAtTheEndAndCreatesWithTheUsualMode)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("old"), "abc");
    {
        // Opened without creation, as the file exists. The block closes it before the content is
        // read back, and "def" must land after "abc" instead of replacing it.
        const OpenedFile f = openRegularFile(path, { Access::Append, false, false });
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(writeAll(f.fd.get(), "def", 3), 0);
    }
    EXPECT_EQ(TempFolder::read(path), "abcdef");

    // Fixed for this open so that the result does not hang on the caller's umask: 0666 with the
    // bits of 022 removed is 0644.
    const mode_t old = ::umask(022);
    const OpenedFile made = openRegularFile(dir.path(QStringLiteral("new")), { Access::Append, true, false });
    ::umask(old);
    ASSERT_TRUE(made.isOpen());
    struct stat st { };
    ASSERT_EQ(::fstat(made.fd.get(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // With close-on-exec set, a program started by this process does not inherit the descriptor.
    EXPECT_NE(::fcntl(made.fd.get(), F_GETFD) & FD_CLOEXEC, 0);
}
