// SPDX-License-Identifier: GPL-3.0-or-later
// Reading with the keyboard: Enter and Space as a click, the next and previous note, back and
// forward through the notes shown, the link menu from the keyboard, F6 through the panes.
#pragma once
#include "session/notehistory.h"

#include <QList>
#include <QObject>

#include <functional>
#include <string_view>

class QAction;
class QLineEdit;
class QListView;
class QMenu;
class QTreeView;
class QWidget;

namespace vorundel {

class Outline;
class OutlineModel;

class ReadingKeys : public QObject {
    Q_OBJECT
public:
    // The parts of the main window the keys work on, and the window's handlers they run.
    struct Window {
        QWidget& widget; // holds the actions; its focus tells the pane
        QLineEdit* search;
        QListView* matches;
        QTreeView* outline;
        QWidget* page;
        QMenu* linkMenu;
        const Outline& nodes;
        const OutlineModel& outlineModel;
        std::function<int()> selectedNode; // -1 when none
        std::function<void(int node)> selectNode;
        std::function<void()> showNote;
        std::function<void()> outlineClicked;
        std::function<void()> matchClicked;
        std::function<void(std::u16string_view title)> buildLinkMenu;
    };

    explicit ReadingKeys(Window window);

    QAction* nextNote; // Alt+Down
    QAction* previousNote; // Alt+Up
    QAction* back; // Alt+Left
    QAction* forward; // Alt+Right
    QAction* nextPane; // F6
    QAction* previousPane; // Shift+F6

    QList<QAction*> menuActions() const;

    // ShowNote ran for node: a note (not a heading) joins the history.
    void noteShown(int node, bool isNote);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* make(const QString& objectName, const QString& text, const QKeySequence& key);
    void stepNote(int step);
    void showFromHistory(int node);
    void openLinkMenu(QWidget* over);
    void cyclePanes(int step);

    Window window_;
    NoteHistory history_;
    bool fromHistory_ = false;
};

} // namespace vorundel
