// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup.h"

#include "platform/exitsignals.h"
#include "platform/helperpath.h"
#include "platform/sidethread.h"
#include "session/collectionsession.h"
#include "session/indexpreload.h"
#include "session/startupplan.h"
#include "settings/collectionfolder.h"
#include "settings/readerpreferences.h"
#include "ui/afterfirstpaint.h"
#include "ui/collectionchooser.h"
#include "ui/errorreporter.h"
#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/heldiconstyle.h"
#include "ui/language.h"
#include "ui/mainmenu.h"
#include "ui/splashscreen.h"
#include "ui/version.h"
#include "ui/windowchrome.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSessionManager>

#include <cstdio>
#include <memory>

namespace vorundel {

int runReader(int argc, char** argv, const std::function<void(TForm1&)>& shown)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Before anything changes directory: a relative folder is the one the user meant from here.
    const StartupPlan plan = planStartup(arguments, QDir::currentPath(), executableFolder());
    if (plan.help) {
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    }
    if (plan.version) {
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    }
    if (plan.usageError) {
        std::fputs(qPrintable(usageText()), stderr);
        return 2;
    }
    // Fontconfig may be called from two threads at once; the splash's font waits for this.
    SideThread fontConfiguration([] { loadFontConfiguration(); });
    // The index is read from here on, while Qt sets itself up and the splash paints; only a
    // folder that a dialog has to ask for waits for the application object.
    std::unique_ptr<IndexPreload> preload;
    if (!plan.askUser())
        preload = std::make_unique<IndexPreload>(CollectionSession::indexPathIn(plan.folder));
    QApplication app(argc, argv);
    // Made first and destroyed last, so a second signal during the exit ends the program at once.
    // Until the window is made, a signal ends the start-up at once (a folder dialog, a load that
    // waits); after it, a logout, a closed terminal or Ctrl-C ends the event loop (and any modal
    // one: a dialog, a message box) as closing the window does, and the form's destruction below
    // runs FormDestroy.
    ExitSignals exitSignals;
    bool exitRequested = false;
    QApplication::setApplicationDisplayName(applicationTitle());
    auto* style = new HeldIconStyle;
    QApplication::setStyle(style);
    installInterfaceLanguage(interfaceLanguage());
    QString folder = plan.folder;
    if (plan.askUser()) {
        // Cancelled: the reader ends, having nothing to show.
        folder = CollectionChooser::folderDialog()(nullptr, QString());
        if (folder.isEmpty())
            return 0;
    }
    // A folder without data.txt opens no window: the user is told and asked again, or cancels.
    folder = CollectionChooser::untilCollection(folder, nullptr);
    if (folder.isEmpty())
        return 0;
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!preload || preload->path() != CollectionSession::indexPathIn(folder))
        preload = std::make_unique<IndexPreload>(CollectionSession::indexPathIn(folder));
    const QString indexPath = preload->path();

    // The splash is painted before the long load in the main window's creation; FormCreate takes
    // the index read meanwhile, reporting what the load reports.
    auto splash = std::make_unique<Tsplashscreen>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    // What the creation has to say waits until the window is up.
    holdReports();
    TForm1 form(folder, std::move(preload));
    exitSignals.start([&exitRequested](int) {
        exitRequested = true;
        QCoreApplication::exit(0);
    });
    splash->hide();
    splash.reset();
    // Written once the window is on the screen: the file is written safely, with fsync, a few
    // milliseconds the start-up need not wait for. Before the program ends in any case.
    AfterFirstPaint remember(form, [&folder, exists = QFileInfo::exists(indexPath)] {
        if (exists) {
            rememberCollectionFolder(folder);
            addRecentCollection(folder);
        }
    });
    AfterFirstPaint tell(form, [] { releaseReports(); });
    AfterFirstPaint icons(form, [style, &form] { style->release(form.chrome()->menu()); });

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
