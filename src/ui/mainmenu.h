// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: File, Edit, View, Go and Help, each item with its key; the window's commands put in their place.
#pragma once
#include <QMenuBar>
#include <QStringList>

class QAction;
class QMenu;

namespace vorundel {

class MainMenu : public QMenuBar {
    Q_OBJECT
public:
    enum class Place { File, Edit, View, Go, Help };

    // The actions are the window's too, so their keys work while the bar is hidden.
    explicit MainMenu(QWidget* window);

    // Puts a command of the window's into place, above the menu's own items.
    void insert(Place place, QAction* action);
    QMenu* menu(Place place) const;

    // The folders listed under File › Recent collections, the newest first.
    void setRecent(const QStringList& folders);

    QAction* openFolder;
    QMenu* recent;
    QAction* quit;
    QAction* undoMark;
    QAction* redoMark;
    QAction* showMenuBar; // checked while the bar is shown
    QAction* toggleBookmark;
    QAction* listBookmarks;
    QAction* shortcuts;
    QAction* readme;
    QAction* about;

signals:
    void recentChosen(const QString& folder);

protected:
    bool event(QEvent* event) override;

private:
    QAction* command(Place place, const QString& text, const QKeySequence& key, const char* name);

    QWidget* window_;
    QMenu* menus_[5];
    QAction* ownItems_[5]; // the first item of each menu's own, before which the window's go
};

} // namespace vorundel
