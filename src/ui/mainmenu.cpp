// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainmenu.h"

#include "ui/fonts.h"

#include <QAction>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>

namespace vorundel {

namespace {

// The bar stays in the window (Ctrl+M hides it there), never a desktop's global menu: asked for
// before the bar is made, which then also skips looking for a global menu service on the bus.
QWidget* inWindow(QWidget* window)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    return window;
}

} // namespace

MainMenu::MainMenu(QWidget* window)
    : QMenuBar(inWindow(window))
    , window_(window)
{
    setObjectName(QStringLiteral("MainMenu"));
    // Menus are windows of their own and take no font from the bar: each is given the text font.
    setFont(textFont());
    const QString titles[5] = { tr("&File"), tr("&Edit"), tr("&View"), tr("&Go"), tr("&Help") };
    const char* names[5] = { "menuFile", "menuEdit", "menuView", "menuGo", "menuHelp" };
    for (int i = 0; i < 5; ++i) {
        menus_[i] = addMenu(titles[i]);
        menus_[i]->setObjectName(QString::fromLatin1(names[i]));
        menus_[i]->setFont(textFont());
        ownItems_[i] = nullptr;
    }

    openFolder
        = command(Place::File, tr("&Open collection folder…"), QKeySequence(Qt::CTRL | Qt::Key_O), "actionOpenFolder");
    recent = menus_[int(Place::File)]->addMenu(tr("&Recent collections"));
    recent->setObjectName(QStringLiteral("menuRecent"));
    recent->setFont(textFont());
    menus_[int(Place::File)]->addSeparator();
    quit = command(Place::File, tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), "actionQuit");

    undoMark = command(Place::Edit, tr("&Undo mark"), QKeySequence(Qt::CTRL | Qt::Key_Z), "actionUndoMark");
    redoMark = command(Place::Edit, tr("&Redo mark"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "actionRedoMark");

    showMenuBar = command(Place::View, tr("&Menu bar"), QKeySequence(Qt::CTRL | Qt::Key_M), "actionMenuBar");
    showMenuBar->setCheckable(true);
    showMenuBar->setChecked(true);

    toggleBookmark
        = command(Place::Go, tr("Toggle &bookmark"), QKeySequence(Qt::CTRL | Qt::Key_B), "actionToggleBookmark");
    listBookmarks
        = command(Place::Go, tr("Book&marks"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), "actionBookmarks");

    shortcuts = command(Place::Help, tr("&Keyboard shortcuts"), QKeySequence(Qt::Key_F1), "actionShortcuts");
    readme = command(Place::Help, tr("&Read me"), QKeySequence(), "actionReadme");
    menus_[int(Place::Help)]->addSeparator();
    about = command(Place::Help, tr("&About Vorundel"), QKeySequence(), "actionAbout");
    ownItems_[int(Place::File)] = openFolder;
    setRecent({});
}

QAction* MainMenu::command(Place place, const QString& text, const QKeySequence& key, const char* name)
{
    QMenu* menu = menus_[int(place)];
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    window_->addAction(action);
    if (!ownItems_[int(place)])
        ownItems_[int(place)] = action;
    return action;
}

void MainMenu::insert(Place place, QAction* action)
{
    QMenu* menu = menus_[int(place)];
    // The window's commands come first; one separator parts them from the menu's own.
    QAction* own = ownItems_[int(place)];
    const QList<QAction*> items = menu->actions();
    const bool parted = items.indexOf(own) > 0 && items[items.indexOf(own) - 1]->isSeparator();
    if (!parted)
        menu->insertSeparator(own);
    QAction* separator = menu->actions()[menu->actions().indexOf(own) - 1];
    menu->insertAction(separator, action);
    if (!window_->actions().contains(action))
        window_->addAction(action);
}

bool MainMenu::event(QEvent* event)
{
    // The overflow menu the bar makes for itself when the window is too narrow for every title.
    if (event->type() == QEvent::ChildPolished)
        if (auto* m = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            m->setFont(textFont());
    return QMenuBar::event(event);
}

QMenu* MainMenu::menu(Place place) const
{
    return menus_[int(place)];
}

void MainMenu::setRecent(const QStringList& folders)
{
    recent->clear();
    int n = 0;
    for (const QString& folder : folders) {
        // &1 … &8: the digit chooses the entry from the keyboard.
        QAction* a = recent->addAction(QStringLiteral("&%1  %2").arg(++n).arg(QDir::toNativeSeparators(folder)));
        connect(a, &QAction::triggered, this, [this, folder] { emit recentChosen(folder); });
    }
    recent->setEnabled(!folders.isEmpty());
}

} // namespace vorundel
