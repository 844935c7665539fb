// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/searchpane.h"

#include "helpcore/searchindexbuilder.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorundel {

namespace {
constexpr int kTopicRole = Qt::UserRole; // TopicLink of the result
}

// Everything created here has the pane as parent, directly or through the layout, so Qt deletes it
// with the pane. The connections at the end carry the whole flow: input calls search(), the
// builder's signals drive the progress row, and finished leads to showResults().
SearchPane::SearchPane(QWidget* parent)
    : QWidget(parent)
    , builder_(new SearchIndexBuilder(this))
    , text_(new QLineEdit(this))
    , progress_(new QProgressBar(this))
    , cancel_(new QPushButton(QCoreApplication::translate("SearchPane", "Cancel"), this))
    , status_(new QLabel(this))
    , results_(new QListWidget(this))
{
    setObjectName(QStringLiteral("helpSearchPane"));
    text_->setObjectName(QStringLiteral("helpSearchText"));
    text_->setPlaceholderText(QCoreApplication::translate("SearchPane", "Words to find in every topic"));
    auto* searchButton = new QPushButton(QCoreApplication::translate("SearchPane", "Search"), this);
    searchButton->setObjectName(QStringLiteral("helpSearchButton"));
    progress_->setObjectName(QStringLiteral("helpSearchProgress"));
    progress_->hide();
    cancel_->setObjectName(QStringLiteral("helpSearchCancel"));
    cancel_->hide();
    status_->setObjectName(QStringLiteral("helpSearchStatus"));
    results_->setObjectName(QStringLiteral("helpSearchResults"));
    results_->setAccessibleName(QCoreApplication::translate("SearchPane", "Topics found"));
    text_->setAccessibleName(QCoreApplication::translate("SearchPane", "Words to find"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(text_, 1);
    searchRow->addWidget(searchButton);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(searchRow);
    layout->addLayout(progressRow);
    layout->addWidget(status_);
    layout->addWidget(results_, 1);

    connect(text_, &QLineEdit::returnPressed, this, [this] { search(text_->text()); });
    connect(searchButton, &QPushButton::clicked, this, [this] { search(text_->text()); });
    connect(cancel_, &QAbstractButton::clicked, builder_, &SearchIndexBuilder::cancel);
    // The first report replaces the 0 to 0 range set by search(), turning the busy bar into a
    // measured one.
    connect(builder_, &SearchIndexBuilder::progress, this, [this](int done, int total) {
        progress_->setRange(0, total);
        progress_->setValue(done);
    });
    connect(builder_, &SearchIndexBuilder::finished, this, [this](std::shared_ptr<const SearchIndex> index) {
        progress_->hide();
        cancel_->hide();
        searchIndex_ = std::move(index);
        // A null index means the build failed. As searchIndex_ stays null, the next search()
        // starts a new build.
        if (!searchIndex_) {
            status_->setText(QCoreApplication::translate("SearchPane", "The topics of this file cannot be read."));
            return;
        }
        showResults();
    });
    connect(builder_, &SearchIndexBuilder::cancelled, this, [this] {
        progress_->hide();
        cancel_->hide();
        status_->setText(QCoreApplication::translate("SearchPane", "Search cancelled."));
    });
    connect(results_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { emit topicChosen(item->data(kTopicRole).value<TopicLink>()); });
    // Signal chained to signal: activating an item, as with Enter, runs the itemClicked handler
    // above and so emits topicChosen too.
    connect(results_, &QListWidget::itemActivated, results_, &QListWidget::itemClicked);
}

SearchPane::~SearchPane()
{
    // The builder is a child object, deleted only by the QWidget base destructor, after members
    // such as searchIndex_ are gone. Cancelling here comes while they still exist.
    builder_->cancel();
}

void SearchPane::setArchive(const QString& chmPath, const HelpContents* contents, const KeywordIndex* index)
{
    // Comes before the fields change, because a running build belongs to the previous file and its
    // index must not be stored for the new one.
    builder_->cancel();
    chmPath_ = chmPath;
    contents_ = contents;
    index_ = index;
    searchIndex_.reset();
    results_->clear();
    status_->clear();
}

void SearchPane::search(const QString& words)
{
    // Stored before any return, so words entered during a build replace the earlier ones: start
    // with "red", enter "blue" while it runs, and finished lists the topics for "blue".
    pending_ = words;
    // setText() would move the cursor and drop the undo history, so it is skipped when the words
    // came from the field itself.
    if (text_->text() != words)
        text_->setText(words);
    if (chmPath_.isEmpty() || words.trimmed().isEmpty())
        return;
    if (searchIndex_) {
        showResults();
        return;
    }
    if (builder_->isRunning())
        return; // the results come when the index is ready
    results_->clear();
    status_->setText(QCoreApplication::translate("SearchPane", "Reading every topic…"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator while the total is unknown.
    progress_->setRange(0, 0);
    progress_->show();
    cancel_->show();
    // Both pointers are dereferenced here, so they must be non-null whenever chmPath_ is set.
    builder_->start(chmPath_, SearchIndex::topicsNamedIn(*contents_, *index_));
}

// Needs a non-null searchIndex_, which both callers check first. It searches for pending_, not for
// the field's current text.
void SearchPane::showResults()
{
    results_->clear();
    const QList<int> found = searchIndex_->find(pending_);
    for (const int t : found) {
        const SearchTopic& topic = searchIndex_->topics()[t];
        auto* item = new QListWidgetItem(topic.title);
        item->setData(kTopicRole, QVariant::fromValue(TopicLink { {}, topic.path, {} }));
        // Drops the leading slash: "/sub/a.htm" is shown as "sub/a.htm", while the item's
        // TopicLink keeps the full path.
        item->setToolTip(topic.path.mid(1));
        results_->addItem(item);
    }
    status_->setText(found.isEmpty() ? QCoreApplication::translate("SearchPane", "No topic holds these words.")
                                     : QStringLiteral("%1 topics").arg(found.size()));
}

} // namespace vorundel
