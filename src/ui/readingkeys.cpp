// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/readingkeys.h"

#include "ui/errorreporter.h"
#include "ui/form1.h"
#include "ui/frame1.h"
#include "ui/outlinemodel.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTreeView>

namespace vorundel {

ReadingKeys::ReadingKeys(TForm1& form)
    : QObject(&form)
    , form_(form)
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
    for (QWidget* w :
        { static_cast<QWidget*>(form_.tv), static_cast<QWidget*>(form_.lbMatch), static_cast<QWidget*>(form_.Frame11) })
        w->installEventFilter(this);
}

QAction* ReadingKeys::make(const QString& objectName, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, &form_);
    a->setObjectName(objectName);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    form_.addAction(a);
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
    const int node = vorundel::nextNote(form_.nodes, form_.selectedNode(), step);
    if (node < 0)
        return;
    form_.selectNode(node);
    form_.tv->scrollTo(form_.outlineModel()->indexOfNode(node)); // expands its parents
    runHandler([&] { form_.ShowNote(); });
}

void ReadingKeys::showFromHistory(int node)
{
    if (node < 0 || node >= form_.nodes.count())
        return;
    form_.selectNode(node);
    form_.tv->scrollTo(form_.outlineModel()->indexOfNode(node));
    fromHistory_ = true;
    runHandler([&] { form_.ShowNote(); });
    fromHistory_ = false;
}

void ReadingKeys::openLinkMenu(QWidget* over)
{
    // The menu of the note selected, which the arrow keys may have moved on from the one shown.
    const int node = form_.selectedNode();
    QPoint at = over->mapToGlobal(over->rect().center());
    if (node >= 0) {
        if (form_.nodes.data(node) != -1)
            form_.BuildLinkMenu(form_.nodes.text(node));
        if (over == form_.tv) {
            const QRect row = form_.tv->visualRect(form_.outlineModel()->indexOfNode(node));
            if (row.isValid())
                at = form_.tv->viewport()->mapToGlobal(row.bottomLeft());
        }
    }
    form_.PopupMenu1->popup(at);
}

void ReadingKeys::cyclePanes(int step)
{
    QWidget* panes[] = { form_.TntEdit1, form_.lbMatch, form_.tv, form_.Frame11 };
    constexpr int count = int(std::size(panes));
    QWidget* focus = form_.focusWidget();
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
    if (press && watched == form_.tv) {
        runHandler([&] { form_.tvClick(); });
        return true;
    }
    if (press && watched == form_.lbMatch) {
        runHandler([&] { form_.lbMatchClick(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorundel
