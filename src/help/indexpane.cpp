// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/indexpane.h"

#include "helpcore/keywordindex.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vorundel {

namespace {
// Lists the keywords of a help file under a filter and sends out the topic chosen. Typing runs
// fill, which rebuilds the list from the index; a click or Enter runs openEntry, which emits the
// first topic and, where there are several, lists them below. Items carry their entry number or
// link as data, so rows are not mapped back to the index by position.
constexpr int kEntryRole = Qt::UserRole; // int on a keyword: its index in the keyword index
// Equal to kEntryRole without a clash, because the two are used on items of different lists.
constexpr int kTopicRole = Qt::UserRole; // TopicLink on a topic of the keyword chosen
} // namespace

IndexPane::IndexPane(QWidget* parent)
    : QWidget(parent)
    , filter_(new QLineEdit(this))
    , keywords_(new QListWidget(this))
    , topics_(new QListWidget(this))
{
    setObjectName(QStringLiteral("helpIndexPane"));
    filter_->setObjectName(QStringLiteral("helpIndexFilter"));
    filter_->setPlaceholderText(QCoreApplication::translate("IndexPane", "Keyword"));
    filter_->setClearButtonEnabled(true);
    filter_->setAccessibleName(QCoreApplication::translate("IndexPane", "Filter the keywords"));
    keywords_->setObjectName(QStringLiteral("helpIndex"));
    keywords_->setAccessibleName(QCoreApplication::translate("IndexPane", "Keywords"));
    keywords_->setUniformItemSizes(true);
    topics_->setObjectName(QStringLiteral("helpIndexTopics"));
    topics_->setAccessibleName(QCoreApplication::translate("IndexPane", "Topics of the keyword"));
    topics_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filter_);
    layout->addWidget(keywords_, 3);
    layout->addWidget(topics_, 1);

    connect(filter_, &QLineEdit::textChanged, this, &IndexPane::fill);
    // Enter in the filter opens the first keyword still listed, without leaving the field.
    connect(filter_, &QLineEdit::returnPressed, this, [this] {
        if (keywords_->count() > 0)
            openEntry(keywords_->item(0)->data(kEntryRole).toInt());
    });
    connect(keywords_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { openEntry(item->data(kEntryRole).toInt()); });
    // Activating a keyword, with Enter for instance, is passed on as a click and so reaches
    // openEntry.
    connect(keywords_, &QListWidget::itemActivated, keywords_, &QListWidget::itemClicked);
    connect(topics_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { emit topicChosen(item->data(kTopicRole).value<TopicLink>()); });
}

void IndexPane::setIndex(const KeywordIndex* index)
{
    index_ = index;
    {
        // Clearing a filter with text in it would run fill by signal, and clearing an empty one
        // would not. With the signal blocked, the call below fills the list exactly once in both
        // cases.
        const QSignalBlocker quiet(filter_);
        filter_->clear();
    }
    fill({});
}

void IndexPane::fill(const QString& filter)
{
    keywords_->clear();
    topics_->clear();
    topics_->hide();
    if (!index_)
        return;
    const QList<IndexEntry>& entries = index_->entries();
    for (const int i : index_->matching(filter)) {
        // Four spaces a level: a keyword at depth 2 starts after eight.
        auto* item = new QListWidgetItem(QString(entries[i].depth * 4, QLatin1Char(' ')) + entries[i].keyword);
        // The number in the whole index, not the row: under a filter, row 0 may be entry 17.
        item->setData(kEntryRole, i);
        keywords_->addItem(item);
    }
}

void IndexPane::openEntry(int entry)
{
    const IndexEntry& e = index_->entries()[entry];
    topics_->clear();
    topics_->setVisible(e.targets.size() > 1);
    for (const IndexEntry::Target& target : e.targets) {
        auto* item = new QListWidgetItem(target.title.isEmpty() ? e.keyword : target.title);
        item->setData(kTopicRole, QVariant::fromValue(target.topic));
        topics_->addItem(item);
    }
    // Must stay the last step. A topic in another file makes the window replace the index during
    // the signal, and e then refers to an entry that is gone. A keyword without topics puts its
    // cross-reference into the filter instead, which lists the matches through fill.
    if (!e.targets.isEmpty())
        emit topicChosen(e.targets.first().topic);
    else if (!e.seeAlso.isEmpty())
        filter_->setText(e.seeAlso);
}

} // namespace vorundel
