// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowchrome.h"

#include "index/outlineplace.h"
#include "index/records.h"
#include "links/documentcommand.h"
#include "session/collectionsession.h"
#include "session/loadplace.h"
#include "settings/collectionfolder.h"
#include "settings/readerpreferences.h"
#include "ui/aboutbox.h"
#include "ui/collectionchooser.h"
#include "ui/errorreporter.h"
#include "ui/fonts.h"
#include "ui/frame1.h"
#include "ui/mainmenu.h"
#include "ui/matchmodel.h"
#include "ui/outlinemodel.h"
#include "ui/pagebanner.h"
#include "ui/pagedecoder.h"
#include "ui/shortcutlist.h"
#include "ui/spotmarker.h"
#include "ui/statusline.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace vorundel {

namespace {

// Keeps the menu bar, status line, page banner, spot marker and accessible texts in step with the
// main window, and runs the menu's folder, mark and bookmark commands. The constructor places the
// parts and connects the commands; collectionOpened() then resets whatever belonged to the
// collection before. After each ShowNote the window calls noteShown(), which gathers one
// NoteStatus and feeds status line, banner and page description from it. Pages are decoded
// separately, so the marker is placed again when a picture arrives or the rendition changes.
QString textOf(std::u16string_view s)
{
    // The length is passed along because a view need not end in a zero.
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

} // namespace

// The chrome is a child of the window and goes with it. form_ is the first member, so the parts
// made after it can already use it.
WindowChrome::WindowChrome(Window form)
    : QObject(&form.widget)
    , form_(std::move(form))
    , menu_(new MainMenu(&form_.widget))
    // Made in the top panel, whose font is the text font: a status bar measures its font while it
    // is made, and the window's own font, drawn nowhere, would need a font engine of its own. The
    // layout below moves it into the window.
    , status_(new StatusLine(form_.Panel1))
    , banner_(new PageBanner(form_.Frame11))
    , marker_(new SpotMarker(form_.Frame11->Image1))
{
    auto* layout = qobject_cast<QBoxLayout*>(form_.widget.layout());
    layout->setMenuBar(menu_);
    layout->addWidget(status_);
    banner_->setFont(textFont());
    // Runs before connectCommands(), so setting the tick here cannot store the preference again.
    showMenuBar(menuBarShown());
    nameControls();
    fitCaptions();
    connectCommands();
}

void WindowChrome::fitCaptions()
{
    // The design's places hold the design's captions; a translated caption that needs more room
    // widens its control and moves the ones to its right along, in the design's order.
    QList<QWidget*> row = { form_.Label1, form_.TntEdit1, form_.listjpg, form_.Label2 };
    QList<QPushButton*> volumes;
    // Volume buttons are known by their "tag" property. findChildren() promises no order by place,
    // so they are sorted by x before they join the row.
    for (QPushButton* b : form_.Panel1->findChildren<QPushButton*>())
        if (b->property("tag").isValid())
            volumes << b;
    std::sort(volumes.begin(), volumes.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (QPushButton* b : volumes)
        row << b;
    row << form_.Button11;
    // The widening so far, added to the x of each later control. If a label designed 30 wide needs
    // 48, it becomes 48 wide, shift grows by 18, and everything to its right moves 18 pixels.
    int shift = 0;
    for (QWidget* w : row) {
        const int designed = w->width();
        // Controls that are neither label nor button, such as the search box, keep this width and
        // are only moved.
        int needed = designed;
        // The design's own captions keep the design's places.
        static const QStringList design
            = { QStringLiteral("檢索"), QStringLiteral("圖檔"), QStringLiteral("閱讀PDF"), QStringLiteral("操作說明") };
        const QVariant caption = w->property("text");
        if (caption.isValid() && design.contains(caption.toString()))
            needed = designed;
        else if (auto* label = qobject_cast<QLabel*>(w))
            needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        else if (auto* button = qobject_cast<QPushButton*>(w))
            needed = button->fontMetrics().horizontalAdvance(button->text()) + 12;
        // No control gets narrower than designed, so shift never falls and the controls cannot
        // slide into each other.
        const int width = std::max(designed, needed);
        w->setGeometry(w->x() + shift, w->y(), width, w->height());
        shift += width - designed;
    }
    // Moved along, the row keeps its last button in the window.
    if (shift > 0)
        form_.Panel1->setMinimumWidth(form_.Button11->geometry().right() + 8);
}

void WindowChrome::nameControls()
{
    // A mnemonic in the label's caption then moves the focus to the search box.
    form_.Label1->setBuddy(form_.TntEdit1);
    form_.TntEdit1->setAccessibleName(form_.Label1->text());
    form_.TntEdit1->setToolTip(tr("Type part of a title: every note and heading holding it is listed"));
    form_.lbMatch->setAccessibleName(tr("Matches"));
    form_.lbMatch->setAccessibleDescription(
        tr("Search results, page images or bookmarks; choose one to show its note"));
    form_.tv->setAccessibleName(tr("Outline"));
    form_.tv->setAccessibleDescription(tr("The headings and notes of the collection; click a note to show its page"));
    form_.Frame11->setAccessibleName(tr("Page"));
    form_.Frame11->setAccessibleDescription(tr("No page shown"));
    form_.listjpg->setAccessibleName(tr("Page images"));
    form_.listjpg->setToolTip(tr("List the page images; choose one to show its first note"));
    form_.Button11->setAccessibleName(tr("Read me"));
    form_.Button11->setToolTip(tr("Open the read-me page (%1)").arg(readmeCommand().target));
    for (QPushButton* b : form_.Panel1->findChildren<QPushButton*>()) {
        const QVariant tag = b->property("tag");
        if (!tag.isValid())
            continue;
        b->setAccessibleName(tr("Volume %1 (PDF)").arg(b->text()));
        b->setToolTip(volumeCommand(tag.toInt()).target);
    }
}

void WindowChrome::connectCommands()
{
    connect(menu_->openFolder, &QAction::triggered, this, [this] { chooseFolder(); });
    connect(menu_, &MainMenu::recentChosen, this, [this](const QString& folder) { openFolder(folder); });
    connect(menu_->undoMark, &QAction::triggered, this, [this] { runHandler([&] { undoMark(); }); });
    connect(menu_->redoMark, &QAction::triggered, this, [this] { runHandler([&] { redoMark(); }); });
    connect(menu_->toggleBookmark, &QAction::triggered, this, [this] { runHandler([&] { toggleBookmark(); }); });
    connect(menu_->listBookmarks, &QAction::triggered, this, [this] { runHandler([&] { listBookmarks(); }); });
    // The window's drag and drop events are handled in eventFilter() below.
    form_.widget.setAcceptDrops(true);
    form_.widget.installEventFilter(this);
    // showMenuBar() sets the tick with signals blocked, so this handler does not call itself.
    connect(menu_->showMenuBar, &QAction::toggled, this, [this](bool shown) {
        showMenuBar(shown);
        setMenuBarShown(shown);
    });
    connect(menu_->quit, &QAction::triggered, this, [this] {
        form_.widget.close();
        QCoreApplication::quit();
    });
    connect(menu_->readme, &QAction::triggered, this, [this] { runHandler([&] { form_.Button11Click(); }); });
    connect(menu_->about, &QAction::triggered, this, [this] { AboutBox::show(&form_.widget, form_.session.folder()); });
    connect(menu_->shortcuts, &QAction::triggered, this, [this] { ShortcutList::show(&form_.widget); });
    // Read when shown, not while the window is made: the File menu's opening sets whether the
    // submenu can be opened at all.
    const auto refreshRecent = [this] { menu_->setRecent(recentCollections()); };
    connect(menu_->menu(MainMenu::Place::File), &QMenu::aboutToShow, this, refreshRecent);
    connect(menu_->recent, &QMenu::aboutToShow, this, refreshRecent);
    // After the window's own handlers, which were connected first.
    connect(form_.TntEdit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty search box counts as no matches, whatever rows the model holds.
        if (text.isEmpty())
            status_->showMatches(0);
        else
            status_->showMatches(form_.matchModel.rowCount());
    });
    connect(
        form_.listjpg, &QPushButton::clicked, this, [this] { status_->showPageImages(form_.matchModel.rowCount()); });
    // When noteShown() runs, the page may still be decoding; the marker can only be placed once
    // the picture is there.
    connect(&form_.pageDecoder, &PageDecoder::pictureReady, this, [this] { placeMarker(); });
    // A zoom or a turn moves the spot on the screen.
    connect(form_.Frame11, &TFrame1::renditionChanged, this, [this] { placeMarker(); });
}

void WindowChrome::showMenuBar(bool shown)
{
    menu_->setVisible(shown);
    // The constructor and the toggle both come through here; the blocked signal keeps setting the
    // tick from counting as a choice by the user.
    const QSignalBlocker quiet(menu_->showMenuBar);
    menu_->showMenuBar->setChecked(shown);
}

void WindowChrome::collectionOpened()
{
    // The count and the undo steps refer to nodes of the outline before. Both go first, because
    // showEditorMode() below reads the history to enable undo and redo and to count marks.
    noteCount_ = -1;
    history_.clear();
    menu_->menu(MainMenu::Place::Edit)->menuAction()->setVisible(form_.isAdmin);
    showEditorMode();
    status_->setOutlineNotice(LoadPlace::notice(form_.nodes));
    // An empty status gives the prompt to choose a note.
    status_->showNote({});
    status_->clearList();
    banner_->say({});
    marker_->hide();
    // Opened against the new outline; bookmarks whose line no longer shows the stored text come
    // back in dropped() and are told together in one passing note.
    bookmarks_.open(form_.session.folder(), form_.nodes);
    QStringList dropped;
    for (const StoredBookmark& b : bookmarks_.dropped())
        dropped << tr("Bookmark dropped: line %1 no longer shows \"%2\".").arg(b.line).arg(b.text);
    if (!dropped.isEmpty())
        status_->tell(dropped.join(QLatin1Char(' ')));
}

void WindowChrome::showEditorMode()
{
    // Has to run after every change to the history or to isAdmin, since nothing else refreshes
    // these actions and the mark count.
    menu_->undoMark->setEnabled(form_.isAdmin && history_.canUndo());
    menu_->redoMark->setEnabled(form_.isAdmin && history_.canRedo());
    status_->setEditorMode(form_.isAdmin, history_.marksInForce());
}

void WindowChrome::mark(std::int32_t d, std::u16string record)
{
    // The mark is made through the history, not on the session directly; otherwise undoMark()
    // would know nothing of it.
    history_.mark(form_.session, d, std::move(record));
    showEditorMode();
}

void WindowChrome::undoMark()
{
    if (!form_.isAdmin)
        return;
    // Empty when there is nothing to undo; otherwise the node whose record changed.
    if (const auto d = history_.undo(form_.session))
        showAfterUndo(*d);
}

void WindowChrome::redoMark()
{
    if (!form_.isAdmin)
        return;
    if (const auto d = history_.redo(form_.session))
        showAfterUndo(*d);
}

void WindowChrome::showAfterUndo(std::int32_t d)
{
    showEditorMode();
    // ShowNote works on the selected node, so the selection comes first. The user may have moved
    // on since marking, hence the scroll to bring the node into view.
    form_.selectNode(d);
    form_.tv->scrollTo(form_.outlineModel.indexOfNode(d));
    form_.ShowNote();
}

void WindowChrome::toggleBookmark()
{
    const int node = form_.selectedNode();
    if (node < 0)
        return;
    const QString title = textOf(form_.nodes.text(node));
    // toggle() returns true when the bookmark is now set and false when it was removed.
    status_->tell(bookmarks_.toggle(node) ? tr("Bookmark set: %1").arg(title) : tr("Bookmark removed: %1").arg(title));
}

void WindowChrome::listBookmarks()
{
    std::vector<std::int32_t> nodes;
    for (const int node : bookmarks_.nodes())
        nodes.push_back(node);
    {
        // The list shows bookmarks, not what the search box holds.
        const QSignalBlocker quiet(form_.TntEdit1);
        form_.TntEdit1->clear();
    }
    form_.matchModel.setNodeMatches(std::move(nodes));
    status_->showBookmarks(form_.matchModel.rowCount());
}

void WindowChrome::chooseFolder()
{
    const QString chosen = ask_(&form_.widget, form_.session.folder());
    if (!chosen.isEmpty())
        openFolder(chosen);
}

void WindowChrome::openFolder(const QString& folder)
{
    // Gives the folder to open, which may differ from the one passed in, as the user can be asked
    // again; empty means cancelled, and the open collection stays.
    const QString chosen = CollectionChooser::untilCollection(folder, &form_.widget, ask_);
    if (chosen.isEmpty())
        return;
    // Opened before it is remembered: if opening throws, neither the stored folder nor the recent
    // list names it.
    form_.openCollection(chosen);
    rememberCollectionFolder(chosen);
    addRecentCollection(chosen);
    menu_->setRecent(recentCollections());
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &form_.widget && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        // Drag-enter events derive from QDropEvent too, so one cast serves both.
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Exactly one local folder is taken. Two folders, a web address or a plain file leave the
        // event to the window. Whether the folder holds a collection is settled later, in
        // openFolder().
        const QString folder = urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return false;
        // Needed on entering as well: without it Qt sends no drop.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            // After the drop has ended: opening may ask with a dialog of its own.
            QTimer::singleShot(0, this, [this, folder] { openFolder(folder); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

NoteStatus WindowChrome::statusOf(int node) const
{
    NoteStatus s;
    const Outline& nodes = form_.nodes;
    // Covers -1, no selection, too. The default status has count 0 and no title, which showNote()
    // turns into the prompt.
    if (node < 0 || node >= nodes.count())
        return s;
    // Counted once per collection; collectionOpened() sets it back to -1.
    if (noteCount_ < 0)
        noteCount_ = noteCount(nodes);
    s.count = noteCount_;
    for (const int above : ancestorsOf(nodes, node))
        s.above << textOf(nodes.text(above));
    s.title = textOf(nodes.text(node));
    const std::int32_t d = nodes.data(node);
    // -1 marks a heading. For a note, d is the index of its record, so this test must come before
    // records[d].
    if (d == -1) {
        s.heading = true;
        return s;
    }
    s.number = noteNumber(nodes, node);
    const Tplaceholder place = ParseRecord(form_.records[d]);
    s.image = textOf(place.image);
    s.x = place.x;
    s.y = place.y;
    // Neither shown nor on its way: the file is not there, and the page before stays.
    const TFrame1& frame = *form_.Frame11;
    // A page still being decoded also differs from currentImage; the pending check keeps it from
    // being reported missing.
    if (s.image != frame.currentImage && form_.pageDecoder.pending().isEmpty()) {
        // The image lies in a subfolder named by its first character: T1.png gives T\T1.png. No
        // separator is added after imgFolder, so it has to end with its own.
        s.missingPath = form_.imgFolder + s.image.left(1) + QLatin1Char('\\') + s.image;
        s.previousShown = !frame.currentImage.isEmpty();
    }
    return s;
}

void WindowChrome::noteShown()
{
    const int node = form_.selectedNode();
    if (node < 0 || form_.session.closed())
        return;
    const NoteStatus s = statusOf(node);
    status_->showNote(s);
    // The text is empty for a heading or a page that was found, which clears what the banner said
    // before.
    banner_->say(StatusLine::missingPageText(s));
    if (s.heading)
        form_.Frame11->setAccessibleDescription(tr("No page: a heading is shown"));
    else if (!s.missingPath.isEmpty())
        form_.Frame11->setAccessibleDescription(StatusLine::missingPageText(s));
    else if (s.x != 0 && s.y != 0)
        form_.Frame11->setAccessibleDescription(tr("Page image %1, spot %2, %3").arg(s.image).arg(s.x).arg(s.y));
    else
        form_.Frame11->setAccessibleDescription(tr("Page image %1, no spot marked").arg(s.image));
    placeMarker();
}

void WindowChrome::placeMarker()
{
    // Hidden first, so that every early return below leaves no marker from the previous note or
    // page.
    marker_->hide();
    const int node = form_.selectedNode();
    // After the exit has begun the records are gone, while the window may still lay itself out.
    if (!form_.isAdmin || node < 0 || form_.session.closed() || form_.nodes.data(node) == -1)
        return;
    const Tplaceholder place = ParseRecord(form_.records[form_.nodes.data(node)]);
    const TFrame1& frame = *form_.Frame11;
    // A 0 in either coordinate means no spot. While another page is on screen the spot would point
    // into the wrong picture, so the names must agree.
    if (place.x == 0 || place.y == 0 || textOf(place.image) != frame.currentImage)
        return;
    // The record holds a spot in the page image; the frame turns it into the pixel where it now
    // appears.
    marker_->showAt(frame.shownPixelOf(QPoint(place.x, place.y)));
}

} // namespace vorundel
