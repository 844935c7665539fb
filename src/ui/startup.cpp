// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup.h"

#include "platform/exitsignals.h"
#include "platform/helperpath.h"
#include "platform/sidethread.h"
#include "session/collectionsession.h"
#include "session/indexpreload.h"
#include "settings/collectionfolder.h"
#include "settings/readerpreferences.h"
#include "ui/afterfirstpaint.h"
#include "ui/errorreporter.h"
#include "ui/exitafterpaint.h"
#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/language.h"
#include "ui/splashscreen.h"
#include "ui/version.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSessionManager>

#include <cstdio>
#include <memory>

namespace vorundel {

StartupOptions parseCommandLine(const QStringList& arguments)
{
    StartupOptions options;
    const QStringList args = arguments.mid(1);
    for (const QString& a : args) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            options.help = true;
        else if (a == QLatin1String("--version"))
            options.version = true;
        else if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            options.usageError = true;
    }
    QStringList folders;
    for (const QString& a : args)
        if (!a.startsWith(QLatin1Char('-')) || a.size() == 1)
            folders << a;
    if (folders.size() > 1)
        options.usageError = true;
    else if (folders.size() == 1)
        options.folder = folders.first();
    return options;
}

QString usageText()
{
    return QStringLiteral("usage: vorundel [FOLDER]\n"
                          "\n"
                          "Opens the study-note collection in FOLDER: its data.txt outline, the page images,\n"
                          "PDF volumes, read-me page and help edition that lie there. Without FOLDER: the\n"
                          "executable's own folder when it holds data.txt, else the collection opened last,\n"
                          "else a folder dialog asks for one.\n"
                          "\n"
                          "  --help      show this text\n"
                          "  --version   show the version\n");
}

int runReader(int argc, char** argv, const std::function<void(TForm1&)>& shown)
{
    // --help needs no display.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h") {
            std::fputs(qPrintable(usageText()), stdout);
            return 0;
        }
        if (a == "--version") {
            std::fputs(qPrintable(versionText()), stdout);
            return 0;
        }
    }
    // Fontconfig may be called from two threads at once; the splash's font waits for this.
    SideThread fontConfiguration([] { loadFontConfiguration(); });
    // The index is read from here on, while Qt sets itself up and the splash paints: where the
    // collection is can mostly be told from the command line and the files before the
    // application object exists (not when a folder dialog has to ask).
    std::unique_ptr<IndexPreload> preload;
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        const StartupOptions early = parseCommandLine(raw);
        if (!early.usageError)
            preload = std::make_unique<IndexPreload>(
                CollectionSession::indexPathIn(chooseCollectionFolder(early.folder, executableFolder(), nullptr)));
    }
    QApplication app(argc, argv);
    // Installed first and destroyed last, so a second signal during the exit ends the program at
    // once. A logout, a closed terminal or Ctrl-C ends the event loop (and any modal one: a
    // dialog, a message box) as closing the window does; the form's destruction below then runs
    // FormDestroy. One that comes before the main loop runs ends the start-up instead.
    ExitSignals exitSignals;
    bool exitRequested = false;
    exitSignals.start([&exitRequested](int) {
        exitRequested = true;
        QCoreApplication::exit(0);
    });
    const StartupOptions options = parseCommandLine(QCoreApplication::arguments());
    if (options.usageError) {
        std::fputs(qPrintable(usageText()), stderr);
        return 2;
    }
    QApplication::setApplicationDisplayName(applicationTitle());
    installInterfaceLanguage(interfaceLanguage());
    const QString folder = chooseCollectionFolder(options.folder, executableFolder(), [] {
        return QFileDialog::getExistingDirectory(
            nullptr, QCoreApplication::translate("Startup", "Open a collection folder (with data.txt)"));
    });

    // The splash is painted before the long load in the main window's creation; FormCreate takes
    // the index read meanwhile, reporting what the load reports.
    // Read afresh when the folder turned out another (a dialog chose it, or Qt's own arguments
    // made the early reading of the command line wrong).
    const QString indexPath = CollectionSession::indexPathIn(folder);
    if (!preload || preload->path() != indexPath)
        preload = std::make_unique<IndexPreload>(indexPath);
    auto splash = std::make_unique<Tsplashscreen>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    TForm1 form(folder, std::move(preload));
    splash->hide();
    splash.reset();
    // Written once the window is on the screen: the file is written safely, with fsync, a few
    // milliseconds the start-up need not wait for. Before the program ends in any case.
    AfterFirstPaint remember(form, [&folder, exists = QFileInfo::exists(indexPath)] {
        if (exists)
            rememberCollectionFolder(folder);
    });

    ExitAfterPaint exitAfterPaint;
    if (qEnvironmentVariableIntValue("VORUNDEL_EXIT_AFTER_PAINT") == 1)
        form.installEventFilter(&exitAfterPaint);
    form.show();
    form.TntEdit1->setFocus();
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
        [&form](QSessionManager&) { runHandler([&] { form.commitData(); }); });
#endif
    if (shown)
        shown(form);
    return exitRequested ? 0 : app.exec();
}

} // namespace vorundel
