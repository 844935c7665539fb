// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's start-up: --version without a display, and how failures are shown.
#include "ui/errorreporter.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

// Answered before any window system is asked for: a plain terminal without a display.
TEST(StartupTest, VersionIsPrintedAndNothingOpens)
{
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    reader.setProcessEnvironment(env);
    reader.start(QStringLiteral(VORUNDEL_BUILD_DIR "/vorundel"), { QStringLiteral("--version") });
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0);
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("vorundel ") + QStringLiteral(VORUNDEL_VERSION) + QLatin1Char('\n')))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("GPL-3.0-or-later")));
}

TEST(StartupTest, ErrorsGetTheTitleAndAFinalDot)
{
    QStringList seen;
    vorundel::setErrorSink([&](const QString& m) { seen << m; });
    vorundel::reportError(QStringLiteral("Unable to write to /x"));
    vorundel::reportError(QStringLiteral("Already ends."));
    vorundel::reportError(QStringLiteral("已結束。"));
    vorundel::runHandler([] { throw std::runtime_error("plain failure"); });
    vorundel::setErrorSink({});
    EXPECT_EQ(seen,
        QStringList({ QStringLiteral("Unable to write to /x."), QStringLiteral("Already ends."),
            QStringLiteral("已結束。"), QStringLiteral("plain failure.") }));
    // The test program is test_ui: up to the first dot, first letter upper case, the rest lower.
    EXPECT_EQ(vorundel::applicationTitle(), QStringLiteral("Test_ui"));
}
