// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/contentspane.h"

#include "helpcore/helpcontents.h"
#include "helpcore/textfold.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorundel {

namespace {
constexpr int kEntryRole = Qt::UserRole; // int: the entry's index in the contents
}

ContentsPane::ContentsPane(QWidget* parent)
    : QWidget(parent)
    , filter_(new QLineEdit(this))
    , tree_(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("helpContentsPane"));
    filter_->setObjectName(QStringLiteral("helpContentsFilter"));
    filter_->setPlaceholderText(QCoreApplication::translate("ContentsPane", "Title"));
    filter_->setClearButtonEnabled(true);
    filter_->setAccessibleName(QCoreApplication::translate("ContentsPane", "Filter the contents"));
    tree_->setObjectName(QStringLiteral("helpContents"));
    tree_->setAccessibleName(QCoreApplication::translate("ContentsPane", "Contents"));
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true); // keeps a long contents quick to lay out
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filter_);
    layout->addWidget(tree_, 1);
    setFocusProxy(tree_);

    connect(filter_, &QLineEdit::textChanged, this, &ContentsPane::filter);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Items exist only after setContents(), so contents_ is set whenever this runs. A heading
        // without a page emits nothing.
        const int entry = item->data(0, kEntryRole).toInt();
        const TopicLink& topic = contents_->entries()[entry].topic;
        if (!topic.path.isEmpty())
            emit entryChosen(entry, topic);
    });
    // Activation is forwarded as a click, so the keyboard takes the same path through the handler
    // above.
    connect(tree_, &QTreeWidget::itemActivated, tree_, &QTreeWidget::itemClicked);
}

// contents must not be null. Only the pointer is kept, and clicks and filtering read through it
// later, so it must stay alive and its entries unchanged until the next call.
void ContentsPane::setContents(const HelpContents* contents)
{
    contents_ = contents;
    shown_ = -1;
    foldedTitles_.clear();
    tree_->clear();
    items_.clear();
    {
        // Blocked because clearing the text would run filter() now, when contents_ already has
        // entries but items_ is still empty, and items_[i] would be out of range.
        const QSignalBlocker quiet(filter_);
        filter_->clear();
    }
    const QList<ContentsEntry>& entries = contents_->entries();
    items_.reserve(entries.size());
    QList<QTreeWidgetItem*> top;
    for (int i = 0; i < entries.size(); ++i) {
        const ContentsEntry& e = entries[i];
        // Relies on each parent standing before its children in the list, so items_[e.parent]
        // already exists. items_ keeps the same indices as the entries.
        auto* item = e.parent >= 0 ? new QTreeWidgetItem(items_[e.parent]) : new QTreeWidgetItem;
        item->setText(0, e.title);
        item->setData(0, kEntryRole, i);
        if (e.parent < 0)
            top.append(item);
        items_.append(item);
    }
    tree_->addTopLevelItems(top);
}

void ContentsPane::showEntry(int entry)
{
    // Remembered even while a filter is active, so that clearing the filter can scroll back to
    // this entry. A negative entry means that no entry matches the page shown, and clears the
    // current item.
    shown_ = entry;
    const QSignalBlocker quiet(tree_);
    if (entry >= 0) {
        tree_->setCurrentItem(items_[entry]);
        tree_->scrollToItem(items_[entry]);
    } else {
        tree_->setCurrentItem(nullptr);
    }
}

void ContentsPane::filter(const QString& text)
{
    if (!contents_)
        return;
    const QString f = foldForMatch(text.trimmed());
    const QList<ContentsEntry>& entries = contents_->entries();
    // Titles are folded once, on the first filtering after setContents() has emptied the list, and
    // reused for each later keystroke.
    if (foldedTitles_.size() != entries.size()) {
        foldedTitles_.clear();
        for (const ContentsEntry& e : entries)
            foldedTitles_.append(foldForMatch(e.title));
    }
    // Children come after their parent, so walking backwards settles each child before its parent.
    QList<bool> shown(entries.size(), false);
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        // If only entry 5 matches and its parent is 2, the pass at 5 sets shown[2], and 2 in turn
        // marks its own parent. The reverse does not hold: children of a matching heading stay
        // hidden unless they match themselves.
        shown[i] = shown[i] || f.isEmpty() || foldedTitles_[i].contains(f);
        items_[i]->setHidden(!shown[i]);
        if (shown[i] && entries[i].parent >= 0)
            shown[entries[i].parent] = true;
    }
    // Collapsing comes first, because scrollToItem() then reopens just the branches above the
    // entry shown.
    if (f.isEmpty()) {
        tree_->collapseAll();
        if (shown_ >= 0)
            tree_->scrollToItem(items_[shown_]);
    } else {
        tree_->expandAll();
    }
}

} // namespace vorundel
