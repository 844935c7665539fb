// SPDX-License-Identifier: GPL-3.0-or-later
// Launching outside programs: argument lists, the swappable launcher, and no shell in between.
#include "links/documentcommand.h"
#include "platform/launcher.h"
#include "support/recordinglauncher.h"
#include "support/text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

using namespace vorundel;
using vorundel::test::RecordingLauncher;

namespace {

// Puts a recorder in place for one test and the default back afterwards.
class RecordedLaunches : public ::testing::Test {
protected:
    // launcher() gives back this very object while the swap lasts, so the fixture owns the
    // recorder and has to outlive every launch made in its tests.
    void SetUp() override { setLauncher(&recorder); }
    // Runs before the fixture's members are destroyed, so the launcher in use never points at a
    // dead recorder.
    void TearDown() override { setLauncher(nullptr); }
    RecordingLauncher recorder;
};

// Blanks, both kinds of quotes, shell separators, command substitution and a leading dash. Each
// name must end in a four-character extension, because the test that uses them cuts it off by
// length.
const QString kHostileNames[] = {
    QStringLiteral("A 0012 with spaces.jpg"),
    QStringLiteral("it's \"quoted\".jpg"),
    QStringLiteral("x; touch pwned2 & echo hi | cat.jpg"),
    QStringLiteral("$(touch pwned) `touch pwned3`.jpg"),
    QStringLiteral("-n --help.jpg"),
};

TEST_F(RecordedLaunches, OpenWithDesktopStartsXdgOpenWithOneArgument)
{
    openWithDesktop(QStringLiteral("http://127.0.0.1:8080/ardexon/taishorefer.csp?taisho_link=25005701"));
    // Has to be fatal, since the next line indexes the list.
    ASSERT_EQ(recorder.started.size(), 1);
    EXPECT_EQ(recorder.started[0],
        (QStringList { QStringLiteral("xdg-open"),
            QStringLiteral("http://127.0.0.1:8080/ardexon/taishorefer.csp?taisho_link=25005701") }));
}

TEST_F(RecordedLaunches, HostileImageNamesStayOneAbsolutePathArgument)
{
    const QString folder = QStringLiteral("/opt/vorundel");
    // The target is an absolute path, so even "-n --help.jpg" arrives as "/opt/vorundel/pdf/-n
    // --help.pdf" and cannot pass for an option.
    for (const QString& name : kHostileNames)
        openWithDesktop(pagePdfCommand(name).resolvedTarget(folder));
    ASSERT_EQ(std::size_t(recorder.started.size()), std::size(kHostileNames));
    for (std::size_t i = 0; i < std::size(kHostileNames); ++i) {
        // Drops ".jpg": "A 0012 with spaces.jpg" must come out as "/opt/vorundel/pdf/A 0012 with
        // spaces.pdf".
        const QString stem = kHostileNames[i].left(kHostileNames[i].size() - 4);
        EXPECT_EQ(recorder.started[qsizetype(i)],
            (QStringList { QStringLiteral("xdg-open"), folder + QStringLiteral("/pdf/") + stem + ".pdf" }));
    }
}

TEST(Launcher, SetLauncherNullRestoresTheDefault)
{
    RecordingLauncher recorder;
    // Taken before the swap and compared by address below, so the same default object has to come
    // back, not just an equal one.
    Launcher& original = launcher();
    setLauncher(&recorder);
    EXPECT_EQ(&launcher(), &recorder);
    setLauncher(nullptr);
    EXPECT_EQ(&launcher(), &original);
}

// Reads what the stand-in wrote, once it has renamed its record into place.
QList<QByteArray> waitForRecord(const QString& path)
{
    // Nothing else here waits for the started program, so the record is polled every 20 ms for at
    // most 30 seconds.
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(path);
    // After a timeout there is no file to open, and the empty list fails the caller's size check.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A NUL follows each argument, so "a\0" splits into "a" and an empty piece; only that last
    // piece is dropped.
    QList<QByteArray> args = f.readAll().split('\0');
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

TEST(Launcher, RealLaunchPassesAHostileNameAsOneArgumentAndRunsNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("args"));
    // The stand-in records its arguments NUL-separated, then renames so the test never sees half a record.
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The quoted "$@" keeps arguments apart as they came, and printf repeats its format for each
    // of them.
    script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + record.toUtf8() + ".part\"\nmv \"" + record.toUtf8()
        + ".part\" \"" + record.toUtf8() + "\"\n");
    // Flushes the text; Linux also refuses to execute a file that is still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    const QByteArray oldPath = qgetenv("PATH");
    const QString oldCwd = QDir::currentPath();
    // The temporary folder goes first so its xdg-open is found before a real one. The old entries
    // stay because the script needs mv.
    qputenv("PATH", dir.path().toUtf8() + ':' + oldPath);
    // Anything injected would run here, where the test looks for it.
    QDir::setCurrent(dir.path());

    const QString hostile = QStringLiteral("$(touch pwned); touch pwned2 & `touch pwned3` | touch pwned4.jpg");
    // The name's tail "touch pwned4.jpg" turns into "touch pwned4.pdf" here, hence both spellings
    // in the check at the end.
    const QString target = pagePdfCommand(hostile).resolvedTarget(dir.path());
    openWithDesktop(target);
    const QList<QByteArray> args = waitForRecord(record);

    // Put back before the first assertion, which would return early and leave later tests with
    // this folder and PATH.
    QDir::setCurrent(oldCwd);
    qputenv("PATH", oldPath);

    ASSERT_EQ(args.size(), 1) << "the stand-in xdg-open did not run, or got the name split";
    EXPECT_EQ(QString::fromUtf8(args[0]), target);
    for (const char* injected : { "pwned", "pwned2", "pwned3", "pwned4.jpg", "pwned4.pdf" })
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(injected)))) << injected;
}

} // namespace
