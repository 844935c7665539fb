// Replacing a file: content, permission bits, links, and the old file kept whole on every failure.
#include "platform/atomicfile.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorundel;

namespace {

constexpr uid_t nobody = 65534;

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The unprivileged children below must reach the folder.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        path = dir.filePath(QStringLiteral("zemorin100.ini"));
    }
    void TearDown() override { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); }

    static QByteArray contentOf(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void put(const QByteArray& bytes, mode_t mode = 0644)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    mode_t modeOf(const QString& p) const
    {
        struct stat st {};
        ::lstat(QFile::encodeName(p).constData(), &st);
        return st.st_mode;
    }
    // Nothing but the file itself may remain in the folder, however the write ended.
    QStringList leftovers() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("zemorin100.ini"));
        return names;
    }
    void setFolderMode(mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0); }

    // Whether an ordinary user can reach the test folder at all: on a system whose "/" is root's
    // alone nothing an ordinary user does there can be tested.
    bool ordinaryUserReachesFolder() const
    {
        if (::geteuid() != 0)
            return true;
        const QByteArray folder = QFile::encodeName(dir.path());
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(::setgid(nobody) == 0 && ::setuid(nobody) == 0 && ::access(folder.constData(), X_OK) == 0 ? 0 : 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    enum class As { Self, OrdinaryUser };
    // Runs body in a child process, with a file size limit when one is given, and as an ordinary
    // user when asked (root drops to nobody and hands it the file, since root may write anywhere).
    // Returns the child's exit code.
    int inChild(const std::function<int()>& body, As as, rlim_t sizeLimit = RLIM_INFINITY)
    {
        const bool drop = as == As::OrdinaryUser && ::geteuid() == 0;
        if (drop && ::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
            return 92;
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (drop && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                ::_exit(90);
            if (sizeLimit != RLIM_INFINITY) {
                // Past the limit write() must fail with EFBIG rather than the signal ending us.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit { sizeLimit, sizeLimit };
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(91);
            }
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(AtomicFile, CreatesANewFileWithTheUsualPermissions)
{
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
        put("old content that is longer than the new\n", mode);
        EXPECT_EQ(writeFileAtomically(path, "new\n"), QString());
        EXPECT_EQ(contentOf(path), "new\n");
        EXPECT_EQ(modeOf(path) & 07777, mode);
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(AtomicFile, WritesThroughASymlinkAndKeepsTheLink)
{
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(real, path));

    EXPECT_EQ(writeFileAtomically(path, "linked\n"), QString());
    EXPECT_TRUE(S_ISLNK(modeOf(path)));
    EXPECT_EQ(contentOf(real), "linked\n");
}

TEST_F(AtomicFile, FileTooLargeForTheLimitLeavesTheOldFileWhole)
{
    put("[window]\ntv.width=480\n");
    const QByteArray big(64 * 1024, 'x');
    const int code = inChild(
        [&] {
            const QString cause = writeFileAtomically(path, big);
            return cause == systemErrorText(EFBIG) ? 0 : 1;
        },
        As::Self, 4096);
    EXPECT_EQ(code, 0) << "child expected the EFBIG text";
    EXPECT_EQ(contentOf(path), "[window]\ntv.width=480\n");
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, ReadOnlyFileIsRefusedEvenForRoot)
{
    put("kept\n", 0444);
    setFolderMode(0555);
    EXPECT_EQ(writeFileAtomically(path, "lost\n"), systemErrorText(EACCES));
    setFolderMode(0755);
    EXPECT_EQ(contentOf(path), "kept\n");
    EXPECT_EQ(modeOf(path) & 07777, 0444u);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, ReadOnlyFileInALockedFolderIsRefusedForAnOrdinaryUser)
{
    if (!ordinaryUserReachesFolder())
        GTEST_SKIP() << "an ordinary user cannot reach " << dir.path().toStdString();
    put("kept\n", 0444);
    setFolderMode(0555);
    const int code = inChild([&] { return writeFileAtomically(path, "lost\n").isEmpty() ? 1 : 0; }, As::OrdinaryUser);
    setFolderMode(0755);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(contentOf(path), "kept\n");
}

TEST_F(AtomicFile, FolderWithoutNewFilesFallsBackToWritingInPlace)
{
    if (!ordinaryUserReachesFolder())
        GTEST_SKIP() << "an ordinary user cannot reach " << dir.path().toStdString();
    put("old content, longer than the new one\n", 0644);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    setFolderMode(0555);
    const int code = inChild([&] { return writeFileAtomically(path, "new\n").isEmpty() ? 0 : 1; }, As::OrdinaryUser);
    setFolderMode(0755);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(contentOf(path), "new\n");
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place, not replaced";
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AtomicFile, FailedInPlaceWritePutsTheOldContentBack)
{
    if (!ordinaryUserReachesFolder())
        GTEST_SKIP() << "an ordinary user cannot reach " << dir.path().toStdString();
    put("[window]\ntv.width=480\n", 0644);
    setFolderMode(0555);
    const QByteArray big(64 * 1024, 'x');
    const int code = inChild([&] { return writeFileAtomically(path, big) == systemErrorText(EFBIG) ? 0 : 1; }, As::OrdinaryUser, 4096);
    setFolderMode(0755);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(contentOf(path), "[window]\ntv.width=480\n");
}

TEST_F(AtomicFile, ImpossibleTargetsReportTheCause)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(writeFileAtomically(dir.filePath(QStringLiteral("folder")), "x"), systemErrorText(EISDIR));
    EXPECT_EQ(writeFileAtomically(dir.filePath(QStringLiteral("missing/zemorin100.ini")), "x"), systemErrorText(ENOENT));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}
