// SPDX-License-Identifier: GPL-3.0-or-later
// The search pane: topics of a help file holding every word typed, its index built on a worker.
#pragma once
#include "helpcore/topiclink.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace vorundel {

class HelpContents;
class KeywordIndex;
class SearchIndex;
class SearchIndexBuilder;

class SearchPane : public QWidget {
    Q_OBJECT
public:
    explicit SearchPane(QWidget* parent = nullptr);
    ~SearchPane() override;

    // The file searched (empty: none open), with the topics its sitemaps name; the pane keeps the
    // pointers, so they must outlive it or the next call. Drops the index of the file before.
    void setArchive(const QString& chmPath, const HelpContents* contents, const KeywordIndex* index);
    // Builds the index on first use (progress bar, Cancel), then lists the topics.
    void search(const QString& words);

signals:
    void topicChosen(const vorundel::TopicLink& topic);

private:
    void showResults();

    QString chmPath_;
    const HelpContents* contents_ = nullptr;
    const KeywordIndex* index_ = nullptr;
    std::shared_ptr<const SearchIndex> searchIndex_;
    QString pending_;
    SearchIndexBuilder* builder_;
    QLineEdit* text_;
    QProgressBar* progress_;
    QAbstractButton* cancel_;
    QLabel* status_;
    QListWidget* results_;
};

} // namespace vorundel
