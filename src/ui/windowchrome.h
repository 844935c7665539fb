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
#include <string>

class TForm1;

namespace vorundel {

class MainMenu;
class PageBanner;
class SpotMarker;
class StatusLine;
struct NoteStatus;

class WindowChrome : public QObject {
    Q_OBJECT
public:
    // Made once the window's controls exist; adds the menu bar above them and the status line below.
    explicit WindowChrome(TForm1& form);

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

    TForm1& form_;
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
