// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/readingkeys.h"

#include "index/outline.h"
#include "ui/errorreporter.h"
#include "ui/outlinemodel.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTreeView>

namespace vorundel {

ReadingKeys::ReadingKeys(Window window)
    : QObject(&window.widget)
    , window_(std::move(window))
{
    nextNote = make(QStringLiteral("nextNote"), tr("Next Note"), QKeySequence(Qt::ALT | Qt::Key_Down));
    previousNote = make(QStringLiteral("previousNote"), tr("Previous Note"), QKeySequence(Qt::ALT | Qt::Key_Up));
    back = make(QStringLiteral("backNote"), tr("Back"), QKeySequence(Qt::ALT | Qt::Key_Left));
    forward = make(QStringLiteral("forwardNote"), tr("Forward"), QKeySequence(Qt::ALT | Qt::Key_Right));
    nextPane = make(QStringLiteral("nextPane"), tr("Next Pane"), QKeySequence(Qt::Key_F6));
    previousPane = make(QStringLiteral("previousPane"), tr("Previous Pane"), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    connect(nextNote, &QAction::triggered, this, [this] { stepNote(+1); });
    connect(previousNote, &QAction::triggered, this, [this] { stepNote(-1); });
    connect(back, &QAction::triggered, this, [this] { showFromHistory(history_.back()); });
    connect(forward, &QAction::triggered, this, [this] { showFromHistory(history_.forward()); });
    connect(nextPane, &QAction::triggered, this, [this] { cyclePanes(+1); });
    connect(previousPane, &QAction::triggered, this, [this] { cyclePanes(-1); });
    for (QWidget* w : { static_cast<QWidget*>(window_.outline), static_cast<QWidget*>(window_.matches), window_.page })
        w->installEventFilter(this);
}

QAction* ReadingKeys::make(const QString& objectName, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, &window_.widget);
    a->setObjectName(objectName);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    window_.widget.addAction(a);
    return a;
}

QList<QAction*> ReadingKeys::menuActions() const
{
    return { nextNote, previousNote, back, forward };
}

void ReadingKeys::noteShown(int node, bool isNote)
{
    if (isNote && !std::exchange(fromHistory_, false))
        history_.shown(node);
}

void ReadingKeys::stepNote(int step)
{
    const int node = vorundel::nextNote(window_.nodes, window_.selectedNode(), step);
    if (node < 0)
        return;
    window_.selectNode(node);
    window_.outline->scrollTo(window_.outlineModel.indexOfNode(node)); // expands its parents
    runHandler([&] { window_.showNote(); });
}

void ReadingKeys::showFromHistory(int node)
{
    if (node < 0 || node >= window_.nodes.count())
        return;
    window_.selectNode(node);
    window_.outline->scrollTo(window_.outlineModel.indexOfNode(node));
    fromHistory_ = true;
    runHandler([&] { window_.showNote(); });
    fromHistory_ = false;
}

void ReadingKeys::openLinkMenu(QWidget* over)
{
    // The menu of the note selected, which the arrow keys may have moved on from the one shown.
    const int node = window_.selectedNode();
    QPoint at = over->mapToGlobal(over->rect().center());
    if (node >= 0) {
        if (window_.nodes.data(node) != -1)
            window_.buildLinkMenu(window_.nodes.text(node));
        if (over == window_.outline) {
            const QRect row = window_.outline->visualRect(window_.outlineModel.indexOfNode(node));
            if (row.isValid())
                at = window_.outline->viewport()->mapToGlobal(row.bottomLeft());
        }
    }
    window_.linkMenu->popup(at);
}

void ReadingKeys::cyclePanes(int step)
{
    QWidget* panes[] = { window_.search, window_.matches, window_.outline, window_.page };
    constexpr int count = int(std::size(panes));
    QWidget* focus = window_.widget.focusWidget();
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus)))
            at = i;
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    panes[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool ReadingKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool menu = (key->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
    if (menu) {
        openLinkMenu(static_cast<QWidget*>(watched));
        return true;
    }
    const bool press = mods == Qt::NoModifier
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
    if (press && watched == window_.outline) {
        runHandler([&] { window_.outlineClicked(); });
        return true;
    }
    if (press && watched == window_.matches) {
        runHandler([&] { window_.matchClicked(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorundel
