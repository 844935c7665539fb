// SPDX-License-Identifier: GPL-3.0-or-later
// Carrying out document commands: help topics in the shared help window, files on the desktop.
#include "ui/documentopener.h"

#include "help/helpbook.h"
#include "help/helpwindow.h"
#include "links/documentcommand.h"
#include "support/recordinglauncher.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vorundel;
using vorundel::test::RecordingLauncher;

namespace {

// Runs two commands through openDocument and checks where each one ends up: a help topic must
// appear in the shared help window without starting a process, and a volume must reach the
// launcher as an xdg-open call. The launcher and XDG_CONFIG_HOME are process-wide, so both are
// replaced first and put back at the end.
TEST(DocumentOpener, SendsHelpTopicsToTheSharedWindowAndFilesToTheDesktop)
{
    if (!helpbook::chmcmdAvailable())
        GTEST_SKIP() << "chmcmd is not installed (Debian package fp-utils); no CHM can be built";
    const helpbook::Book& book = helpbook::shared();
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    RecordingLauncher recorder;
    // Installed after the skip and the assertion above, so leaving early there has nothing to
    // undo. The pointer is to a local object and must be cleared before the test returns.
    setLauncher(&recorder);
    // The help window remembers what it showed; here in a folder of the test's own.
    const vorundel::test::TempFolder config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    HelpWindow* shared = HelpWindow::shared();
    EXPECT_EQ(HelpWindow::shared(), shared);
    const QDir folder = QFileInfo(book.chm).dir();
    openDocument(helpTopicCommand(QStringLiteral("T25n1509.chm"), 411), folder.path());
    EXPECT_TRUE(shared->isVisible());
    EXPECT_TRUE(shared->browser()->toPlainText().contains(helpbook::kTopic102c))
        << shared->browser()->toPlainText().toStdString();
    EXPECT_TRUE(recorder.started.isEmpty());

    // Volume numbers count from zero while the file names count from one, so 2 opens zemorin3.pdf.
    openDocument(volumeCommand(2), folder.path());
    const QList<QStringList> expected { { QStringLiteral("xdg-open"), folder.absoluteFilePath("pdf/zemorin3.pdf") } };
    EXPECT_EQ(recorder.started, expected);
    shared->close();
    delete shared;
    qputenv("XDG_CONFIG_HOME", oldConfig);
    setLauncher(nullptr);
}

} // namespace
