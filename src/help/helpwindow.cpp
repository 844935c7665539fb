// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpwindow.h"

#include "help/findbar.h"
#include "help/printing.h"
#include "helpcore/chmarchive.h"
#include "helpcore/helpstate.h"
#include "helpcore/searchindexbuilder.h"
#include "helpcore/textfold.h"
#include "platform/launcher.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorundel {

namespace {

HelpWindow::PrintDialogHook& printDialogHook()
{
    static HelpWindow::PrintDialogHook hook;
    return hook;
}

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

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , browser_(new HelpBrowser(this))
    , findBar_(new FindBar(browser_, this))
    , splitter_(new QSplitter(Qt::Horizontal, this))
    , tabs_(new QTabWidget(this))
    , contentsTree_(new QTreeWidget(this))
    , contentsFilter_(new QLineEdit(this))
    , indexFilter_(new QLineEdit(this))
    , indexList_(new QListWidget(this))
    , indexTopics_(new QListWidget(this))
    , searchText_(new QLineEdit(this))
    , searchProgress_(new QProgressBar(this))
    , searchResults_(new QListWidget(this))
    , searchStatus_(new QLabel(this))
    , builder_(new SearchIndexBuilder(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    browser_->setObjectName(QStringLiteral("helpBrowser"));

    showContents_ = toolButton(this, "helpShowContents", QStringLiteral("Contents"), QStyle::SP_FileDialogListView,
        QStringLiteral("Show or hide the contents"));
    showContents_->setCheckable(true);
    back_ = toolButton(this, "helpBack", QStringLiteral("Back"), QStyle::SP_ArrowBack, QStringLiteral("Alt+Left"));
    forward_ = toolButton(
        this, "helpForward", QStringLiteral("Forward"), QStyle::SP_ArrowForward, QStringLiteral("Alt+Right"));
    previous_ = toolButton(this, "helpPrevious", QStringLiteral("Previous"), QStyle::SP_ArrowUp,
        QStringLiteral("The previous topic in the contents (Ctrl+Page Up)"));
    next_ = toolButton(this, "helpNext", QStringLiteral("Next"), QStyle::SP_ArrowDown,
        QStringLiteral("The next topic in the contents (Ctrl+Page Down)"));
    home_ = toolButton(
        this, "helpHome", QStringLiteral("Home"), QStyle::SP_DirHomeIcon, QStringLiteral("The start topic (Alt+Home)"));
    print_ = toolButton(this, "helpPrint", QStringLiteral("Print"), QStyle::SP_CustomBase, QStringLiteral("Ctrl+P"));
    for (QAbstractButton* b : { back_, forward_, previous_, next_, home_, print_ })
        b->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QAbstractButton* b : { showContents_, back_, forward_, previous_, next_, home_, print_ })
        buttons->addWidget(b);
    buttons->addStretch();

    // The panes beside the page: contents, index, search.
    tabs_->setObjectName(QStringLiteral("helpTabs"));
    contentsTree_->setObjectName(QStringLiteral("helpContents"));
    contentsTree_->setHeaderHidden(true);
    contentsTree_->setUniformRowHeights(true); // keeps a long contents quick to lay out
    auto* contentsPane = new QWidget(this);
    contentsFilter_->setObjectName(QStringLiteral("helpContentsFilter"));
    contentsFilter_->setPlaceholderText(QStringLiteral("Title"));
    contentsFilter_->setClearButtonEnabled(true);
    auto* contentsLayout = new QVBoxLayout(contentsPane);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->addWidget(contentsFilter_);
    contentsLayout->addWidget(contentsTree_, 1);
    tabs_->addTab(contentsPane, QStringLiteral("Contents"));

    auto* indexPane = new QWidget(this);
    indexFilter_->setObjectName(QStringLiteral("helpIndexFilter"));
    indexFilter_->setPlaceholderText(QStringLiteral("Keyword"));
    indexFilter_->setClearButtonEnabled(true);
    indexList_->setObjectName(QStringLiteral("helpIndex"));
    indexList_->setUniformItemSizes(true);
    indexTopics_->setObjectName(QStringLiteral("helpIndexTopics"));
    indexTopics_->hide();
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(indexList_, 3);
    indexLayout->addWidget(indexTopics_, 1);
    tabs_->addTab(indexPane, QStringLiteral("Index"));

    auto* searchPane = new QWidget(this);
    searchText_->setObjectName(QStringLiteral("helpSearchText"));
    searchText_->setPlaceholderText(QStringLiteral("Words to find in every topic"));
    auto* searchButton = new QPushButton(QStringLiteral("Search"), this);
    searchButton->setObjectName(QStringLiteral("helpSearchButton"));
    searchProgress_->setObjectName(QStringLiteral("helpSearchProgress"));
    searchProgress_->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("helpSearchCancel"));
    cancel->hide();
    searchCancel_ = cancel;
    searchStatus_->setObjectName(QStringLiteral("helpSearchStatus"));
    searchResults_->setObjectName(QStringLiteral("helpSearchResults"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchText_, 1);
    searchRow->addWidget(searchButton);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(searchProgress_, 1);
    progressRow->addWidget(searchCancel_);
    auto* searchLayout = new QVBoxLayout(searchPane);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addLayout(searchRow);
    searchLayout->addLayout(progressRow);
    searchLayout->addWidget(searchStatus_);
    searchLayout->addWidget(searchResults_, 1);
    tabs_->addTab(searchPane, QStringLiteral("Search"));

    auto* pagePane = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(browser_, 1);
    pageLayout->addWidget(findBar_);

    splitter_->setObjectName(QStringLiteral("helpSplitter"));
    splitter_->addWidget(tabs_);
    splitter_->addWidget(pagePane);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({ 240, 560 });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter_, 1);

    connect(back_, &QAbstractButton::clicked, browser_, &HelpBrowser::backward);
    connect(forward_, &QAbstractButton::clicked, browser_, &HelpBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(previous_, &QAbstractButton::clicked, this, &HelpWindow::goPrevious);
    connect(next_, &QAbstractButton::clicked, this, &HelpWindow::goNext);
    connect(home_, &QAbstractButton::clicked, this, &HelpWindow::goHome);
    connect(print_, &QAbstractButton::clicked, this, &HelpWindow::print);
    connect(showContents_, &QAbstractButton::toggled, this, [this](bool shown) {
        if (!shown && !tabs_->isHidden())
            shownSplitter_ = splitter_->saveState();
        tabs_->setVisible(shown);
        if (shown && !shownSplitter_.isEmpty())
            splitter_->restoreState(shownSplitter_);
    });
    connect(browser_, &HelpBrowser::topicShown, this, &HelpWindow::topicShown);
    connect(browser_, &HelpBrowser::otherArchiveRequested, this, [this](const QString& file, const QString& topic) {
        const QString folder = archive_ ? QFileInfo(archive_->filePath()).absolutePath() : QString();
        showTopic(QDir(folder).absoluteFilePath(file), topic);
    });
    connect(contentsTree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int entry = item->data(0, Qt::UserRole).toInt();
        if (contents_.entries()[entry].topic.path.isEmpty())
            return;
        currentEntry_ = entry;
        openLink(contents_.entries()[entry].topic);
    });
    connect(contentsTree_, &QTreeWidget::itemActivated, contentsTree_, &QTreeWidget::itemClicked);
    connect(contentsFilter_, &QLineEdit::textChanged, this, &HelpWindow::filterContents);
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::fillIndex);
    connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
        if (indexList_->count() > 0)
            openIndexEntry(indexList_->item(0)->data(Qt::UserRole).toInt());
    });
    connect(indexList_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { openIndexEntry(item->data(Qt::UserRole).toInt()); });
    connect(indexList_, &QListWidget::itemActivated, indexList_, &QListWidget::itemClicked);
    connect(indexTopics_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QStringList at = item->data(Qt::UserRole).toStringList();
        const IndexEntry& e = index_.entries()[at[0].toInt()];
        openLink(e.targets[at[1].toInt()].topic);
    });
    connect(searchText_, &QLineEdit::returnPressed, this, [this] { search(searchText_->text()); });
    connect(searchButton, &QPushButton::clicked, this, [this] { search(searchText_->text()); });
    connect(searchCancel_, &QAbstractButton::clicked, builder_, &SearchIndexBuilder::cancel);
    connect(builder_, &SearchIndexBuilder::progress, this, [this](int done, int total) {
        searchProgress_->setRange(0, total);
        searchProgress_->setValue(done);
    });
    connect(builder_, &SearchIndexBuilder::finished, this, [this](std::shared_ptr<const SearchIndex> index) {
        searchProgress_->hide();
        searchCancel_->hide();
        searchIndex_ = std::move(index);
        if (!searchIndex_) {
            searchStatus_->setText(QStringLiteral("The topics of this file cannot be read."));
            return;
        }
        showSearchResults();
    });
    connect(builder_, &SearchIndexBuilder::cancelled, this, [this] {
        searchProgress_->hide();
        searchCancel_->hide();
        searchStatus_->setText(QStringLiteral("Search cancelled."));
    });
    connect(searchResults_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        openLink({ {}, item->data(Qt::UserRole).toString(), {} });
    });
    connect(searchResults_, &QListWidget::itemActivated, searchResults_, &QListWidget::itemClicked);

    addShortcut(this, { QKeySequence(Qt::ALT | Qt::Key_Left) }, [this] { browser_->backward(); });
    addShortcut(this, { QKeySequence(Qt::ALT | Qt::Key_Right) }, [this] { browser_->forward(); });
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::Key_PageUp) }, [this] { goPrevious(); });
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::Key_PageDown) }, [this] { goNext(); });
    addShortcut(this, { QKeySequence(Qt::ALT | Qt::Key_Home) }, [this] { goHome(); });
    addShortcut(this, { QKeySequence::Find }, [this] { findBar_->open(); });
    addShortcut(this, { QKeySequence(Qt::Key_F3) }, [this] { findBar_->findNext(); });
    addShortcut(this, { QKeySequence(Qt::SHIFT | Qt::Key_F3) }, [this] { findBar_->findPrevious(); });
    addShortcut(this, { QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) },
        [this] { browser_->setZoom(browser_->zoom() + 1); });
    addShortcut(this, { QKeySequence::ZoomOut }, [this] { browser_->setZoom(browser_->zoom() - 1); });
    addShortcut(this, { QKeySequence(Qt::CTRL | Qt::Key_0) }, [this] { browser_->setZoom(0); });
    addShortcut(this, { QKeySequence::Print }, [this] { print(); });

    resize(900, 650);
    const HelpState state = HelpState::load();
    if (!state.geometry.isEmpty())
        restoreGeometry(state.geometry);
    if (!state.splitter.isEmpty())
        splitter_->restoreState(state.splitter);
    shownSplitter_ = splitter_->saveState();
    browser_->setZoom(state.zoom);
    showContents_->setChecked(state.contentsShown);
    tabs_->setVisible(state.contentsShown);
    // The reader may end with this window open; what it shows is remembered all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &HelpWindow::saveState);
}

HelpWindow::~HelpWindow()
{
    builder_->cancel();
    browser_->setArchive(nullptr); // the browser must not outlive its view of the archive
}

HelpWindow* HelpWindow::shared()
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    return window;
}

void HelpWindow::setPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

void HelpWindow::openArchive(const QString& chmPath)
{
    builder_->cancel();
    searchIndex_.reset();
    searchResults_->clear();
    searchStatus_->clear();
    browser_->setArchive(nullptr);
    archive_ = std::make_unique<ChmArchive>(chmPath);
    browser_->setArchive(archive_->isOpen() ? archive_.get() : nullptr);
    const QString title = archive_->title();
    setWindowTitle(title.isEmpty() ? QFileInfo(chmPath).fileName() : title);
    contents_ = archive_->isOpen() ? HelpContents::fromArchive(*archive_) : HelpContents {};
    index_ = archive_->isOpen() ? KeywordIndex::fromArchive(*archive_) : KeywordIndex {};
    currentEntry_ = -1;
    foldedTitles_.clear();
    fillContents();
    contentsFilter_->clear();
    indexFilter_->clear();
    fillIndex({});
    home_->setEnabled(archive_->isOpen() && !archive_->defaultTopic().isEmpty());
    print_->setEnabled(archive_->isOpen());
}

void HelpWindow::showTopic(const QString& chmPath, const QString& topic)
{
    if (!archive_ || !archive_->isOpen() || archive_->filePath() != chmPath)
        openArchive(chmPath);
    if (!archive_->isOpen()) {
        browser_->showMessage(QStringLiteral("Cannot open help file \"%1\".").arg(chmPath));
    } else {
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
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HelpWindow::fillContents()
{
    contentsTree_->clear();
    items_.clear();
    const QList<ContentsEntry>& entries = contents_.entries();
    items_.reserve(entries.size());
    QList<QTreeWidgetItem*> top;
    for (int i = 0; i < entries.size(); ++i) {
        const ContentsEntry& e = entries[i];
        auto* item = e.parent >= 0 ? new QTreeWidgetItem(items_[e.parent]) : new QTreeWidgetItem;
        item->setText(0, e.title);
        item->setData(0, Qt::UserRole, i);
        if (e.parent < 0)
            top.append(item);
        items_.append(item);
    }
    contentsTree_->addTopLevelItems(top);
    tabs_->setTabEnabled(0, !entries.isEmpty());
    tabs_->setTabEnabled(1, !index_.isEmpty());
    if (!tabs_->isTabEnabled(tabs_->currentIndex()))
        tabs_->setCurrentIndex(entries.isEmpty() ? (index_.isEmpty() ? 2 : 1) : 0);
}

void HelpWindow::filterContents(const QString& filter)
{
    const QString f = foldForMatch(filter.trimmed());
    const QList<ContentsEntry>& entries = contents_.entries();
    if (foldedTitles_.size() != entries.size()) {
        foldedTitles_.clear();
        for (const ContentsEntry& e : entries)
            foldedTitles_.append(foldForMatch(e.title));
    }
    // Children come after their parent, so walking backwards settles each child before its parent.
    QList<bool> shown(entries.size(), false);
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        shown[i] = shown[i] || f.isEmpty() || foldedTitles_[i].contains(f);
        items_[i]->setHidden(!shown[i]);
        if (shown[i] && entries[i].parent >= 0)
            shown[entries[i].parent] = true;
    }
    if (f.isEmpty()) {
        contentsTree_->collapseAll();
        if (currentEntry_ >= 0)
            contentsTree_->scrollToItem(items_[currentEntry_]);
    } else {
        contentsTree_->expandAll();
    }
}

void HelpWindow::fillIndex(const QString& filter)
{
    indexList_->clear();
    indexTopics_->clear();
    indexTopics_->hide();
    const QList<IndexEntry>& entries = index_.entries();
    for (const int i : index_.matching(filter)) {
        auto* item = new QListWidgetItem(QString(entries[i].depth * 4, QLatin1Char(' ')) + entries[i].keyword);
        item->setData(Qt::UserRole, i);
        indexList_->addItem(item);
    }
}

void HelpWindow::openIndexEntry(int entry)
{
    const IndexEntry& e = index_.entries()[entry];
    indexTopics_->clear();
    indexTopics_->setVisible(e.targets.size() > 1);
    for (int t = 0; t < e.targets.size(); ++t) {
        auto* item = new QListWidgetItem(e.targets[t].title.isEmpty() ? e.keyword : e.targets[t].title);
        item->setData(Qt::UserRole, QStringList { QString::number(entry), QString::number(t) });
        indexTopics_->addItem(item);
    }
    if (!e.targets.isEmpty())
        openLink(e.targets.first().topic);
    else if (!e.seeAlso.isEmpty())
        indexFilter_->setText(e.seeAlso);
}

void HelpWindow::openLink(const TopicLink& link)
{
    if (!link.chmFile.isEmpty()) {
        const QString folder = QFileInfo(archive_->filePath()).absolutePath();
        showTopic(QDir(folder).absoluteFilePath(link.chmFile), topicString(link.path, link.fragment));
        return;
    }
    QUrl url = HelpBrowser::topicUrl(link.path);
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
    {
        const QSignalBlocker quiet(contentsTree_);
        if (currentEntry_ >= 0) {
            contentsTree_->setCurrentItem(items_[currentEntry_]);
            contentsTree_->scrollToItem(items_[currentEntry_]);
        } else {
            contentsTree_->setCurrentItem(nullptr);
        }
    }
    updateWalkButtons();
    if (archive_ && archive_->contains(path))
        lastTopics_.insert(archive_->filePath(), topicOf(topic)); // written with the rest of the state
}

void HelpWindow::updateWalkButtons()
{
    previous_->setEnabled(currentEntry_ >= 0 && contents_.previous(currentEntry_) >= 0);
    next_->setEnabled(contents_.next(currentEntry_) >= 0);
}

void HelpWindow::goPrevious()
{
    if (currentEntry_ < 0)
        return;
    const int to = contents_.previous(currentEntry_);
    if (to < 0)
        return;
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
    if (!archive_ || !archive_->isOpen())
        return;
    const QString failure = printPage(browser_, windowTitle(), this, printDialogHook());
    if (!failure.isEmpty())
        QMessageBox::warning(this, windowTitle(), failure);
}

void HelpWindow::search(const QString& words)
{
    pendingSearch_ = words;
    tabs_->setCurrentIndex(2);
    if (searchText_->text() != words)
        searchText_->setText(words);
    if (!archive_ || !archive_->isOpen() || words.trimmed().isEmpty())
        return;
    if (searchIndex_) {
        showSearchResults();
        return;
    }
    if (builder_->isRunning())
        return; // the results come when the index is ready
    searchResults_->clear();
    searchStatus_->setText(QStringLiteral("Reading every topic…"));
    searchProgress_->setRange(0, 0);
    searchProgress_->show();
    searchCancel_->show();
    builder_->start(archive_->filePath(), SearchIndex::topicsNamedIn(contents_, index_));
}

void HelpWindow::showSearchResults()
{
    searchResults_->clear();
    const QList<int> found = searchIndex_->find(pendingSearch_);
    for (const int t : found) {
        const SearchTopic& topic = searchIndex_->topics()[t];
        auto* item = new QListWidgetItem(topic.title);
        item->setData(Qt::UserRole, topic.path);
        item->setToolTip(topic.path.mid(1));
        searchResults_->addItem(item);
    }
    searchStatus_->setText(found.isEmpty() ? QStringLiteral("No topic holds these words.")
                                           : QStringLiteral("%1 topics").arg(found.size()));
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    saveState();
    QWidget::hideEvent(event);
}

void HelpWindow::saveState() const
{
    HelpState state;
    state.geometry = saveGeometry();
    state.splitter = tabs_->isHidden() ? shownSplitter_ : splitter_->saveState();
    state.zoom = browser_->zoom();
    state.contentsShown = showContents_->isChecked();
    state.lastTopics = lastTopics_;
    state.save();
}

} // namespace vorundel
