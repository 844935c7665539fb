// SPDX-License-Identifier: GPL-3.0-or-later
// The index pane: a help file's keywords under a filter, and the topics of the keyword chosen.
#pragma once
#include "helpcore/topiclink.h"

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace vorundel {

class KeywordIndex;

class IndexPane : public QWidget {
    Q_OBJECT
public:
    explicit IndexPane(QWidget* parent = nullptr);

    // The keywords listed; the pane keeps the pointer, so index must outlive it or the next call.
    void setIndex(const KeywordIndex* index);

signals:
    void topicChosen(const vorundel::TopicLink& topic);

private:
    void fill(const QString& filter);
    void openEntry(int entry);

    const KeywordIndex* index_ = nullptr;
    QLineEdit* filter_;
    QListWidget* keywords_;
    QListWidget* topics_; // shown for a keyword with several topics
};

} // namespace vorundel
