// SPDX-License-Identifier: GPL-3.0-or-later
// Reading with the keyboard: Enter and Space as a click, the next and previous note, back and
// forward through the notes shown, the link menu from the keyboard, F6 through the panes.
#pragma once
#include "session/notehistory.h"

#include <QList>
#include <QObject>

class QAction;
class QWidget;
class TForm1;

namespace vorundel {

class ReadingKeys : public QObject {
    Q_OBJECT
public:
    explicit ReadingKeys(TForm1& form);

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

    TForm1& form_;
    NoteHistory history_;
    bool fromHistory_ = false;
};

} // namespace vorundel
