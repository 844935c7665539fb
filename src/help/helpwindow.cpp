// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpwindow.h"

#include "help/citingpane.h"
#include "help/contentspane.h"
#include "help/findbar.h"
#include "help/indexpane.h"
#include "help/printing.h"
#include "help/searchpane.h"
#include "helpcore/chmarchive.h"
#include "helpcore/helpstate.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorundel {

namespace {

// Shows the topics of one CHM archive at a time beside tabs for contents, index and search, with a
// notes pane to the right. Choices in the panes, walk commands and home end in a topic URL given
// to the browser; its topicShown signal comes back to HelpWindow::topicShown, which settles the
// current contents entry, the walk buttons and the last topic read, and informs the notes pane.
// openArchive swaps the archive, and the browser and search pane must let go of the old one first.
// Buttons and actions are built and connected before restoreState, which sets them; saveState
// reads them back on hide and on quit.
HelpWindow::PrintDialogHook& printDialogHook()
{
    static HelpWindow::PrintDialogHook hook;
    return hook;
}

// SP_CustomBase stands for "no icon": the button then shows its text alone. The button belongs to
// parent, whose style supplies the icon.
QToolButton* toolButton(
    QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setToolTip(tip);
    return b;
}

// The action works without a menu or button because it is added to the window itself. Its
// shortcuts stay live while the matching button is disabled, so the methods they run check their
// own preconditions.
void addShortcut(QWidget* window, const QList<QKeySequence>& keys, const std::function<void()>& run)
{
    auto* action = new QAction(window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, run);
    window->addAction(action);
}

QString topicOf(const QUrl& url)
{
    return topicString(url.path(QUrl::FullyDecoded), url.fragment(QUrl::FullyDecoded));
}

} // namespace

// The members are initialised in the order the class declares them, so browser_ exists by the time
// FindBar receives it.
HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , browser_(new HelpBrowser(this))
    , findBar_(new FindBar(browser_, this))
    , splitter_(new QSplitter(Qt::Horizontal, this))
    , tabs_(new QTabWidget(this))
    , contentsPane_(new ContentsPane(this))
    , indexPane_(new IndexPane(this))
    , searchPane_(new SearchPane(this))
    , citingPane_(new CitingPane(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setAccessibleName(QCoreApplication::translate("HelpWindow", "Topic"));
    tabs_->setObjectName(QStringLiteral("helpTabs"));
    tabs_->addTab(contentsPane_, QCoreApplication::translate("HelpWindow", "Contents"));
    tabs_->addTab(indexPane_, QCoreApplication::translate("HelpWindow", "Index"));
    tabs_->addTab(searchPane_, QCoreApplication::translate("HelpWindow", "Search"));

    auto* pagePane = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(browser_, 1);
    pageLayout->addWidget(findBar_);

    splitter_->setObjectName(QStringLiteral("helpSplitter"));
    splitter_->addWidget(tabs_);
    splitter_->addWidget(pagePane);
    splitter_->setStretchFactor(1, 1);
    // The two widths add up to 800; the notes pane added further down takes its share from the
    // page's 560.
    splitter_->setSizes({ 240, 560 });

    auto* layout = new QVBoxLayout(this);
    // makeButtons sets the button members that connectButtons uses, so it has to run first.
    // addLayout takes ownership of the parentless row it returns.
    layout->addLayout(makeButtons());
    layout->addWidget(splitter_, 1);

    connectButtons();
    connect(browser_, &HelpBrowser::topicShown, this, &HelpWindow::topicShown);
    // A link names the other archive relative to the one open: with "/help/a.chm" open, "b.chm"
    // becomes "/help/b.chm". An absolute name passes through absoluteFilePath unchanged.
    connect(browser_, &HelpBrowser::otherArchiveRequested, this, [this](const QString& file, const QString& topic) {
        const QString folder = archive_ ? QFileInfo(archive_->filePath()).absolutePath() : QString();
        showTopic(QDir(folder).absoluteFilePath(file), topic);
    });
    // The entry is recorded before the topic opens, so that topicShown finds it and keeps it when
    // several entries lead to the same page.
    connect(contentsPane_, &ContentsPane::entryChosen, this, [this](int entry, const TopicLink& topic) {
        currentEntry_ = entry;
        openLink(topic);
    });
    // The name compared here is the one waysIn puts into its pane link; the two strings must stay
    // equal.
    connect(browser_, &HelpBrowser::paneRequested, this, [this](const QString& pane) {
        if (pane == QLatin1String("contents"))
            showContentsPane();
    });
    browser_->setWaysIn([this](const QString& missing) { return waysIn(missing); });
    connect(indexPane_, &IndexPane::topicChosen, this, &HelpWindow::openLink);
    connect(searchPane_, &SearchPane::topicChosen, this, &HelpWindow::openLink);
    // The pane must be in the splitter before restoreState runs, since the saved splitter state
    // covers the three widgets together. The sizes set next keep the total of 800: a hint of 200
    // gives 240, 360 and 200.
    addPaneBesideThePage(citingPane_);
    // Until sizes are remembered: the notes pane as wide as it asks, taken from the page.
    splitter_->setSizes({ 240, 560 - citingPane_->sizeHint().width(), citingPane_->sizeHint().width() });
    connect(this, &HelpWindow::topicChanged, citingPane_, &CitingPane::showTopic);
    connect(citingPane_, &CitingPane::noteChosen, this, &HelpWindow::citingNoteChosen);
    addShortcuts();
    restoreState();
    // The reader may end with this window open; what it shows is remembered all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &HelpWindow::saveState);
}

// Returns a layout without a parent; the caller must add it to one.
QHBoxLayout* HelpWindow::makeButtons()
{
    showContents_ = toolButton(this, "helpShowContents", QCoreApplication::translate("HelpWindow", "Contents"),
        QStyle::SP_FileDialogListView, QCoreApplication::translate("HelpWindow", "Show or hide the contents"));
    showContents_->setCheckable(true);
    back_ = toolButton(this, "helpBack", QCoreApplication::translate("HelpWindow", "Back"), QStyle::SP_ArrowBack,
        QCoreApplication::translate("HelpWindow", "Alt+Left"));
    forward_ = toolButton(this, "helpForward", QCoreApplication::translate("HelpWindow", "Forward"),
        QStyle::SP_ArrowForward, QCoreApplication::translate("HelpWindow", "Alt+Right"));
    previous_
        = toolButton(this, "helpPrevious", QCoreApplication::translate("HelpWindow", "Previous"), QStyle::SP_ArrowUp,
            QCoreApplication::translate("HelpWindow", "The previous topic in the contents (Ctrl+Page Up)"));
    next_ = toolButton(this, "helpNext", QCoreApplication::translate("HelpWindow", "Next"), QStyle::SP_ArrowDown,
        QCoreApplication::translate("HelpWindow", "The next topic in the contents (Ctrl+Page Down)"));
    home_ = toolButton(this, "helpHome", QCoreApplication::translate("HelpWindow", "Home"), QStyle::SP_DirHomeIcon,
        QCoreApplication::translate("HelpWindow", "The start topic (Alt+Home)"));
    print_ = toolButton(this, "helpPrint", QCoreApplication::translate("HelpWindow", "Print"), QStyle::SP_CustomBase,
        QCoreApplication::translate("HelpWindow", "Ctrl+P"));
    showCiting_ = toolButton(this, "helpShowCiting", QCoreApplication::translate("HelpWindow", "Notes"),
        QStyle::SP_CustomBase,
        QCoreApplication::translate("HelpWindow", "Show or hide the notes citing the canon page shown (Ctrl+Shift+N)"));
    showCiting_->setCheckable(true);
    // No archive is open yet. Back and forward are enabled by the browser's own signals, previous
    // and next by updateWalkButtons, home and print by openArchive.
    for (QAbstractButton* b : { back_, forward_, previous_, next_, home_, print_ })
        b->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QAbstractButton* b : { showContents_, back_, forward_, previous_, next_, home_, print_ })
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(showCiting_);
    return buttons;
}

void HelpWindow::connectButtons()
{
    connect(back_, &QAbstractButton::clicked, browser_, &HelpBrowser::backward);
    connect(forward_, &QAbstractButton::clicked, browser_, &HelpBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(previous_, &QAbstractButton::clicked, this, &HelpWindow::goPrevious);
    connect(next_, &QAbstractButton::clicked, this, &HelpWindow::goNext);
    connect(home_, &QAbstractButton::clicked, this, &HelpWindow::goHome);
    connect(print_, &QAbstractButton::clicked, this, &HelpWindow::print);
    // Connected to toggled, not clicked, so that setChecked from restoreState or showContentsPane
    // moves the panes too.
    connect(showContents_, &QAbstractButton::toggled, this, &HelpWindow::showPanes);
    connect(showCiting_, &QAbstractButton::toggled, citingPane_, &CitingPane::setWanted);
}

void HelpWindow::addShortcuts()
{
    // Back and forward go straight to the browser, as their buttons do; the history is kept there,
    // not in this window.
    addShortcut(this, { QKeySequence(Qt::ALT | Qt::Key_Left) }, [this] { browser_->backward(); });
    addShortcut(this, { QKeySequence(Qt::ALT | Qt::Key_Right) }, [this] { browser_->forward(); });
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::Key_PageUp) }, [this] { goPrevious(); });
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::Key_PageDown) }, [this] { goNext(); });
    addShortcut(this, { QKeySequence(Qt::ALT | Qt::Key_Home) }, [this] { goHome(); });
    addShortcut(this, { QKeySequence::Find }, [this] { findBar_->open(); });
    addShortcut(this, { QKeySequence(Qt::Key_F3) }, [this] { findBar_->findNext(); });
    addShortcut(this, { QKeySequence(Qt::SHIFT | Qt::Key_F3) }, [this] { findBar_->findPrevious(); });
    // Ctrl+= is accepted as well, so that zooming in needs no Shift on keyboards where plus shares
    // the key with equals.
    addShortcut(this, { QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) },
        [this] { browser_->setZoom(browser_->zoom() + 1); });
    addShortcut(this, { QKeySequence::ZoomOut }, [this] { browser_->setZoom(browser_->zoom() - 1); });
    // Zoom is counted in steps up and down from 0, so 0 undoes them.
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::Key_0) }, [this] { browser_->setZoom(0); });
    addShortcut(this, { QKeySequence::Print }, [this] { print(); });
    // Toggles the button instead of the pane: the button's signal moves the pane, and saveState
    // reads the button, so the three agree.
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) }, [this] { showCiting_->toggle(); });
    // The action itself holds the dark setting: restoreState checks it, its toggled signal passes
    // the change to the browser, and saveState reads it. It must therefore exist before
    // restoreState runs.
    darkPage_ = new QAction(QCoreApplication::translate("HelpWindow", "Dark page"), this);
    darkPage_->setObjectName(QStringLiteral("helpDarkPage"));
    darkPage_->setCheckable(true);
    darkPage_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    darkPage_->setShortcutContext(Qt::WindowShortcut);
    connect(darkPage_, &QAction::toggled, browser_, &HelpBrowser::setDark);
    addAction(darkPage_);
}

void HelpWindow::restoreState()
{
    // The size for a first run; a saved geometry, applied next, replaces it.
    resize(900, 650);
    const HelpState state = HelpState::load();
    if (!state.geometry.isEmpty())
        restoreGeometry(state.geometry);
    if (!state.splitter.isEmpty())
        splitter_->restoreState(state.splitter);
    // Taken before the contents button is touched, because checking it runs showPanes, which
    // restores the sizes held here. It also keeps the sizes for a window that starts with its
    // panes hidden.
    shownSplitter_ = splitter_->saveState();
    browser_->setZoom(state.zoom);
    showContents_->setChecked(state.contentsShown);
    // setChecked sends toggled only on a change. The button starts unchecked, so a saved "hidden"
    // sends nothing and the tabs have to be hidden directly; the notes pane below is set directly
    // for the same reason.
    tabs_->setVisible(state.contentsShown);
    showCiting_->setChecked(state.citingShown);
    citingPane_->setWanted(state.citingShown);
    darkPage_->setChecked(state.darkPage);
}

void HelpWindow::showPanes(bool shown)
{
    // The sizes are read before the tabs are hidden. When they are hidden already, the stored
    // sizes are left alone, so a second hide cannot replace them with a layout that has no room
    // for the tabs.
    if (!shown && !tabs_->isHidden())
        shownSplitter_ = splitter_->saveState();
    tabs_->setVisible(shown);
    if (shown && !shownSplitter_.isEmpty())
        splitter_->restoreState(shownSplitter_);
}

void HelpWindow::showContentsPane()
{
    // Checking the button shows the tabs through showPanes if they were hidden, which has to
    // happen before the tree can take the focus.
    showContents_->setChecked(true);
    showPane(Pane::Contents);
    contentsPane_->setFocus();
}

// Under the message for a topic that is missing or damaged: the start page, the contents, and
// the last topic read in this file, each where there is one.
QList<HelpBrowser::WayIn> HelpWindow::waysIn(const QString& missingTopic) const
{
    QList<HelpBrowser::WayIn> ways;
    if (!archive_ || !archive_->isOpen())
        return ways;
    // Compares pages without their fragment and without regard to case, so "/A.htm#p" counts as
    // the missing "/a.htm" and is not offered as a way out of its own error.
    const auto isMissing = [&](const QString& topic) {
        return topic.section(QLatin1Char('#'), 0, 0).compare(missingTopic, Qt::CaseInsensitive) == 0;
    };
    const QString start = archive_->defaultTopic();
    if (!start.isEmpty() && !isMissing(start))
        ways.append({ QCoreApplication::translate("HelpWindow", "Start page"), HelpBrowser::topicUrl(start) });
    if (!contents_.isEmpty())
        ways.append({ QCoreApplication::translate("HelpWindow", "Contents"),
            HelpBrowser::paneUrl(QStringLiteral("contents")) });
    const QString path = archive_->filePath();
    // A topic read in this run wins over the one saved by an earlier run.
    const QString last = lastTopics_.value(path, HelpState::lastTopic(path));
    // The last topic may have been saved from a file that has since changed, so its page, without
    // the fragment, is looked up before it is offered. In the label mid(1) drops the leading
    // slash: "/x.htm#p" reads "x.htm#p".
    if (!last.isEmpty() && !isMissing(last) && archive_->contains(last.section(QLatin1Char('#'), 0, 0)))
        ways.append({ QCoreApplication::translate("HelpWindow", "The last topic read: %1").arg(last.mid(1)),
            HelpBrowser::topicUrl(last) });
    return ways;
}

void HelpWindow::showPane(Pane pane)
{
    // The order must match the enumerators of Pane, since the value is used as the index: Contents
    // 0, Index 1, Search 2.
    QWidget* const panes[] = { contentsPane_, indexPane_, searchPane_ };
    tabs_->setCurrentWidget(panes[static_cast<int>(pane)]);
}

void HelpWindow::addPaneBesideThePage(QWidget* pane)
{
    splitter_->addWidget(pane);
    // Stretch 0, against 1 for the page, lets the page take up the change when the window is
    // resized.
    splitter_->setStretchFactor(splitter_->indexOf(pane), 0);
}

// A file that failed to open leaves archive_ set but not open, so both are tested.
QString HelpWindow::chmPath() const
{
    return archive_ && archive_->isOpen() ? archive_->filePath() : QString();
}

// The members, archive_ among them, are destroyed before QWidget's destructor deletes the child
// widgets. Widgets that hold a pointer to the archive or its lists must drop it here, while it is
// still valid.
HelpWindow::~HelpWindow()
{
    searchPane_->setArchive({}, nullptr, nullptr);
    browser_->setArchive(nullptr); // the browser must not outlive its view of the archive
}

HelpWindow* HelpWindow::shared()
{
    // QPointer turns null when the window is destroyed, so a later call makes a new one instead of
    // returning a dangling pointer.
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    return window;
}

// One hook serves every window in the process; setting an empty one brings the real dialog back.
void HelpWindow::setPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

void HelpWindow::setCitingNotesSource(CitingNotesSource* source)
{
    citingPane_->setSource(source);
}

void HelpWindow::openArchive(const QString& chmPath)
{
    citingPane_->showTopic(chmPath, {}); // until a topic of it is shown
    // The search pane and the browser must let go before the assignment to archive_ destroys the
    // old archive they point to.
    searchPane_->setArchive({}, nullptr, nullptr);
    browser_->setArchive(nullptr);
    archive_ = std::make_unique<ChmArchive>(chmPath);
    // An archive that failed to open is kept in archive_, since showTopic asks it for the reason,
    // but the browser gets null.
    browser_->setArchive(archive_->isOpen() ? archive_.get() : nullptr);
    const QString title = archive_->title();
    setWindowTitle(title.isEmpty() ? QFileInfo(chmPath).fileName() : title);
    contents_ = archive_->isOpen() ? HelpContents::fromArchive(*archive_) : HelpContents {};
    index_ = archive_->isOpen() ? KeywordIndex::fromArchive(*archive_) : KeywordIndex {};
    // The old number indexed the previous file's contents and could lie outside the new list.
    currentEntry_ = -1;
    // The panes receive the address of a member, which is the same for every archive. The call is
    // still needed each time, as it is what makes them list the new data.
    contentsPane_->setContents(&contents_);
    indexPane_->setIndex(&index_);
    searchPane_->setArchive(archive_->isOpen() ? chmPath : QString(), &contents_, &index_);
    enablePanes();
    home_->setEnabled(archive_->isOpen() && !archive_->defaultTopic().isEmpty());
    print_->setEnabled(archive_->isOpen());
}

void HelpWindow::showTopic(const QString& chmPath, const QString& topic)
{
    // A file that failed to open is tried again on the next request, even under the same path.
    // Paths are compared as plain strings.
    if (!archive_ || !archive_->isOpen() || archive_->filePath() != chmPath)
        openArchive(chmPath);
    if (!archive_->isOpen()) {
        browser_->showMessage(archive_->helperMissing()
                ? QCoreApplication::translate(
                    "HelpWindow", "Cannot open help file \"%1\": vorundel-chm, which reads it, cannot be started.")
                      .arg(chmPath)
                : QCoreApplication::translate("HelpWindow", "Cannot open help file \"%1\".").arg(chmPath));
    } else {
        // An empty topic falls back to the last one read, and from there to the start topic if its
        // page is gone: with "/b.htm#p" remembered and "/b.htm" absent, the default opens. A topic
        // asked for by name is not replaced, so the browser can report it as missing.
        QString wanted = topic;
        if (wanted.isEmpty())
            wanted = lastTopics_.value(chmPath, HelpState::lastTopic(chmPath));
        if (wanted.isEmpty() || (topic.isEmpty() && !archive_->contains(wanted.section(QLatin1Char('#'), 0, 0))))
            wanted = archive_->defaultTopic();
        if (wanted.isEmpty())
            browser_->showMessage(QStringLiteral("\"%1\" names no start topic.").arg(chmPath));
        else
            browser_->openTopic(HelpBrowser::topicUrl(wanted));
    }
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// A pane with nothing to show is disabled; the search pane always can be used.
void HelpWindow::enablePanes()
{
    tabs_->setTabEnabled(tabs_->indexOf(contentsPane_), !contents_.isEmpty());
    tabs_->setTabEnabled(tabs_->indexOf(indexPane_), !index_.isEmpty());
    // If the tab in front has just been disabled, moves to the first pane with something to show:
    // contents, then index. With both empty it is the search pane, which is not disabled here.
    if (!tabs_->isTabEnabled(tabs_->currentIndex()))
        showPane(!contents_.isEmpty() ? Pane::Contents : !index_.isEmpty() ? Pane::Index : Pane::Search);
}

void HelpWindow::openLink(const TopicLink& link)
{
    // A link into another file goes through showTopic, which replaces archive_, contents_ and
    // index_. The link may live in one of those lists, so it must not be touched after the call.
    if (!link.chmFile.isEmpty()) {
        const QString folder = QFileInfo(archive_->filePath()).absolutePath();
        showTopic(QDir(folder).absoluteFilePath(link.chmFile), topicString(link.path, link.fragment));
        return;
    }
    QUrl url = HelpBrowser::topicUrl(link.path);
    // DecodedMode takes the fragment as plain text, so a percent sign in it stays a percent sign
    // and is not read as the start of an escape.
    if (!link.fragment.isEmpty())
        url.setFragment(link.fragment, QUrl::DecodedMode);
    browser_->openTopic(url);
}

void HelpWindow::topicShown(const QUrl& topic)
{
    const QString path = topic.path(QUrl::FullyDecoded);
    const QString fragment = topic.fragment(QUrl::FullyDecoded);
    // Of several entries on one page, the one the reader walked to stays chosen.
    const bool stays = currentEntry_ >= 0
        && contents_.entries()[currentEntry_].topic.path.compare(path, Qt::CaseInsensitive) == 0
        && (fragment.isEmpty() || contents_.entries()[currentEntry_].topic.fragment == fragment);
    if (!stays)
        currentEntry_ = contents_.find(path, fragment);
    contentsPane_->showEntry(currentEntry_);
    updateWalkButtons();
    // The browser also reports addresses that are not pages of the archive; these must not be
    // remembered as the last topic read. The stored topic keeps its fragment, while topicChanged
    // carries the page alone.
    if (archive_ && archive_->contains(path)) {
        lastTopics_.insert(archive_->filePath(), topicOf(topic)); // written with the rest of the state
        emit topicChanged(archive_->filePath(), path);
    } else {
        citingPane_->showTopic(chmPath(), {}); // a message, not a page: no notes beside it
    }
}

void HelpWindow::updateWalkButtons()
{
    // Previous needs a current entry. Next does not: -1 is handed to contents_.next, which decides
    // whether there is somewhere to start.
    previous_->setEnabled(currentEntry_ >= 0 && contents_.previous(currentEntry_) >= 0);
    next_->setEnabled(contents_.next(currentEntry_) >= 0);
}

void HelpWindow::goPrevious()
{
    // Needed although the button is disabled then, because Ctrl+Page Up still arrives here.
    if (currentEntry_ < 0)
        return;
    const int to = contents_.previous(currentEntry_);
    if (to < 0)
        return;
    // Set before the topic opens, so that topicShown keeps this entry. If the link leads to
    // another file, openArchive resets it to -1.
    currentEntry_ = to;
    openLink(contents_.entries()[to].topic);
}

void HelpWindow::goNext()
{
    const int to = contents_.next(currentEntry_);
    if (to < 0)
        return;
    currentEntry_ = to;
    openLink(contents_.entries()[to].topic);
}

void HelpWindow::goHome()
{
    if (archive_ && archive_->isOpen() && !archive_->defaultTopic().isEmpty())
        browser_->openTopic(HelpBrowser::topicUrl(archive_->defaultTopic()));
}

void HelpWindow::print()
{
    // Ctrl+P reaches this even while the print button is disabled.
    if (!archive_ || !archive_->isOpen())
        return;
    const QString failure = printPage(browser_, windowTitle(), this, printDialogHook());
    if (!failure.isEmpty())
        QMessageBox::warning(this, windowTitle(), failure);
}

void HelpWindow::search(const QString& words)
{
    showPane(Pane::Search);
    searchPane_->search(words);
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    // Closing the window hides it, so its state is written here; the aboutToQuit connection covers
    // a window still open at the end.
    saveState();
    QWidget::hideEvent(event);
}

void HelpWindow::saveState() const
{
    HelpState state;
    state.geometry = saveGeometry();
    // While the tabs are hidden, the splitter's own state would lose their width, so the sizes
    // kept by showPanes are written instead.
    state.splitter = tabs_->isHidden() ? shownSplitter_ : splitter_->saveState();
    state.zoom = browser_->zoom();
    state.contentsShown = showContents_->isChecked();
    state.citingShown = showCiting_->isChecked();
    state.darkPage = darkPage_->isChecked();
    state.lastTopics = lastTopics_;
    state.save();
}

} // namespace vorundel
