// SPDX-License-Identifier: GPL-3.0-or-later
// What tells the reader where they are and what they can do: menu bar, status line, page banner,
// the editor's cross-hair, accessible names and tooltips, kept in step with the window.
#pragma once
#include <QObject>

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
    // A mark was made (editor mode).
    void markMade();

    // What the status line tells of node, as the window stands now.
    NoteStatus statusOf(int node) const;

    MainMenu* menu() const { return menu_; }
    StatusLine* status() const { return status_; }
    PageBanner* banner() const { return banner_; }
    SpotMarker* marker() const { return marker_; }

private:
    void nameControls();
    void connectCommands();
    void showMenuBar(bool shown);
    void placeMarker();

    TForm1& form_;
    MainMenu* menu_;
    StatusLine* status_;
    PageBanner* banner_;
    SpotMarker* marker_;
    int marks_ = 0;
    mutable int noteCount_ = -1; // counted at the first note shown
};

} // namespace vorundel
