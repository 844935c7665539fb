// SPDX-License-Identifier: GPL-3.0-or-later
// What tells the reader where they are and what they can do: menu bar, status line, page banner,
// the editor's cross-hair, accessible names and tooltips, kept in step with the window.
#pragma once
#include "session/bookmarks.h"
#include "session/markhistory.h"
#include "ui/collectionchooser.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;
class QWidget;
class TFrame1;

namespace vorundel {

class CollectionSession;
class MainMenu;
class MatchModel;
class Outline;
class OutlineModel;
class PageBanner;
class PageDecoder;
class Records;
class SpotMarker;
class StatusLine;
struct NoteStatus;

class WindowChrome : public QObject {
    Q_OBJECT
public:
    // The parts of the main window the chrome shows, names and follows (its controls under their
    // design names), and the window's handlers it runs.
    struct Window {
        QWidget& widget; // the main window, laid out by a box layout
        QWidget* Panel1;
        QLabel* Label1;
        QLineEdit* TntEdit1;
        QPushButton* listjpg;
        QLabel* Label2;
        QPushButton* Button11;
        QListView* lbMatch;
        QTreeView* tv;
        TFrame1* Frame11;
        MatchModel& matchModel;
        const OutlineModel& outlineModel;
        PageDecoder& pageDecoder;
        CollectionSession& session;
        const Outline& nodes;
        const Records& records;
        const bool& isAdmin; // read at each use: the settings come with each collection
        const QString& imgFolder;
        std::function<int()> selectedNode; // -1 when none
        std::function<void(int node)> selectNode;
        std::function<void()> ShowNote;
        std::function<void()> Button11Click;
        std::function<void(const QString& folder)> openCollection;
    };

    // Made once the window's controls exist; adds the menu bar above them and the status line below.
    explicit WindowChrome(Window form);

    // The window has read its collection and settings.
    void collectionOpened();
    // ShowNote has run for the selected node.
    void noteShown();
    // Marks note d (editor mode), so that it can be undone.
    void mark(std::int32_t d, std::u16string record);
    // Ctrl+Z, Ctrl+Shift+Z: the record back as it was (or again as marked), that note selected.
    void undoMark();
    void redoMark();
    // Ctrl+B on the selected node; Ctrl+Shift+B fills the match list with the bookmarks.
    void toggleBookmark();
    void listBookmarks();
    // Opens the collection in folder in this window, asking again while it holds no data.txt;
    // a cancel keeps the collection open now.
    void openFolder(const QString& folder);
    // File › Open collection folder…: the folder dialog first.
    void chooseFolder();

    // The folder dialog the commands above ask with (tests answer it themselves).
    void setFolderDialog(CollectionChooser::Ask ask) { ask_ = std::move(ask); }

    const Bookmarks& bookmarks() const { return bookmarks_; }
    const MarkHistory& history() const { return history_; }

    // What the status line tells of node, as the window stands now.
    NoteStatus statusOf(int node) const;

    MainMenu* menu() const { return menu_; }
    StatusLine* status() const { return status_; }
    PageBanner* banner() const { return banner_; }
    SpotMarker* marker() const { return marker_; }

protected:
    // A folder dropped onto the window opens as with File › Open collection folder.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameControls();
    void fitCaptions();
    void showEditorMode();
    void showAfterUndo(std::int32_t d);
    void connectCommands();
    void showMenuBar(bool shown);
    void placeMarker();

    Window form_;
    MainMenu* menu_;
    StatusLine* status_;
    PageBanner* banner_;
    SpotMarker* marker_;
    MarkHistory history_;
    Bookmarks bookmarks_;
    CollectionChooser::Ask ask_ = CollectionChooser::folderDialog();
    mutable int noteCount_ = -1; // counted at the first note shown
};

} // namespace vorundel
