// SPDX-License-Identifier: GPL-3.0-or-later
// The contents pane: a help file's contents as a tree under a title filter.
#pragma once
#include "helpcore/topiclink.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorundel {

class HelpContents;

class ContentsPane : public QWidget {
    Q_OBJECT
public:
    explicit ContentsPane(QWidget* parent = nullptr);

    // The contents shown; the pane keeps the pointer, so contents must outlive it or the next call.
    void setContents(const HelpContents* contents);
    // Marks entry (-1: none) as the one shown, without emitting entryChosen.
    void showEntry(int entry);

signals:
    // A click or Enter on an entry with a page.
    void entryChosen(int entry, const vorundel::TopicLink& topic);

private:
    void filter(const QString& text); // titles holding it, with the entries above them

    const HelpContents* contents_ = nullptr;
    int shown_ = -1;
    QList<QTreeWidgetItem*> items_; // one per contents entry
    QStringList foldedTitles_; // foldForMatch of each entry's title, made on the first filtering
    QLineEdit* filter_;
    QTreeWidget* tree_;
};

} // namespace vorundel
