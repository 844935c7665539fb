// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/citingpane.h"

#include "links/documentcommand.h"
#include "links/references.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace vorundel {

namespace {

// Holds the outline node a row leads to; -1 marks a row that leads nowhere.
constexpr int kNodeRole = Qt::UserRole;

QString placeName(const CanonReference& r)
{
    return QStringLiteral("25, %1%2").arg(r.page).arg(QChar(r.columnLetter()));
}

QString countText(int n, const CanonReference& r)
{
    if (n == 0)
        return QCoreApplication::translate("CitingPane", "No notes cite %1").arg(placeName(r));
    if (n == 1)
        return QStringLiteral("1 note cites %1").arg(placeName(r));
    return QStringLiteral("%1 notes cite %2").arg(n).arg(placeName(r));
}

} // namespace

CitingPane::CitingPane(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("helpCiting"));
    title_->setObjectName(QStringLiteral("helpCitingTitle"));
    title_->setWordWrap(true);
    list_->setObjectName(QStringLiteral("helpCitingNotes"));
    list_->setWordWrap(true);
    // Each row is a title and the headings above it: bands keep the rows apart.
    list_->setAlternatingRowColors(true);
    list_->setSpacing(1);
    list_->setAccessibleName(QCoreApplication::translate("CitingPane", "Notes citing this page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(list_, 1);
    // One Chinese character's width is the unit: eight here against fourteen in sizeHint().
    // takeRoomFromThePage() reads a width no greater than this minimum as one not yet chosen by
    // the reader.
    setMinimumWidth(fontMetrics().horizontalAdvance(QChar(0x8AD6)) * 8);
    // A click and an activation, such as the Enter key, both lead to choose().
    connect(list_, &QListWidget::itemClicked, this, &CitingPane::choose);
    connect(list_, &QListWidget::itemActivated, this, &CitingPane::choose);
    hide();
}

QSize CitingPane::sizeHint() const
{
    // About fourteen characters of Chinese text: most titles in two lines.
    return { fontMetrics().horizontalAdvance(QChar(0x8AD6)) * 14, QWidget::sizeHint().height() };
}

void CitingPane::setSource(CitingNotesSource* source)
{
    // Returning early for the same source keeps its signals from being connected twice, which
    // would refill the list twice per change.
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        // source_ is a QPointer and is already null when destroyed() is emitted, so that refill()
        // finds no source and hides the pane.
        connect(source_, &CitingNotesSource::changed, this, &CitingPane::refill);
        // A reader gone (its main window closed) leaves no notes to list.
        connect(source_, &QObject::destroyed, this, &CitingPane::refill);
    }
    refill();
}

void CitingPane::showTopic(const QString& chmPath, const QString& topicPath)
{
    // A repeated call for the same topic leaves the list, its scroll position and its current row
    // alone.
    if (chmPath == chmPath_ && topicPath == topicPath_)
        return;
    chmPath_ = chmPath;
    topicPath_ = topicPath;
    refill();
}

void CitingPane::setWanted(bool wanted)
{
    wanted_ = wanted;
    updateVisibility();
}

QString CitingPane::heading() const
{
    return title_->text();
}

// Rebuilds everything from source_, chmPath_ and topicPath_, so each change of those ends here.
// When the pane does not apply, the list stays empty and the old title remains, hidden with the
// pane.
void CitingPane::refill()
{
    list_->clear();
    const std::optional<CanonReference> place = canonPlaceOfTopic(topicPath_);
    // The order matters: the source is asked only when it still exists and the topic is a canon
    // place.
    applies_ = source_ && place && source_->isCitedFile(chmPath_);
    if (applies_) {
        const std::optional<CitingNotes> notes = source_->notesCiting(place->page, place->column);
        // No value means the references are still being gathered; the source's changed() brings
        // control back here. An empty result is different and shows the "No notes" title.
        if (!notes) {
            title_->setText(
                QCoreApplication::translate("CitingPane", "Gathering the notes that cite %1…").arg(placeName(*place)));
        } else {
            // Counts exact citations only. With none exact and two for other columns, the title
            // says no notes cite the place while two rows follow under the separator.
            title_->setText(countText(int(notes->exact.size()), *place));
            for (const CitingNote& n : notes->exact)
                addNote(n);
            if (!notes->otherColumns.isEmpty()) {
                auto* separator = new QListWidgetItem(
                    QCoreApplication::translate("CitingPane", "Other columns of page %1").arg(place->page));
                // Without flags the separator can be neither selected nor activated, and its node
                // of -1 makes choose() ignore it as well.
                separator->setFlags(Qt::NoItemFlags);
                separator->setData(kNodeRole, -1);
                QFont bold = separator->font();
                bold.setBold(true);
                separator->setFont(bold);
                list_->addItem(separator);
                for (const CitingNote& n : notes->otherColumns)
                    addNote(n);
            }
            // Gives keyboard navigation a starting row without selecting it. With no exact notes
            // the first row would be the separator, so nothing is made current.
            if (list_->count() > 0 && notes->exact.size() > 0)
                list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        }
    }
    updateVisibility();
}

void CitingPane::addNote(const CitingNote& note)
{
    auto* item = new QListWidgetItem(note.place.isEmpty() ? note.title : note.title + QLatin1Char('\n') + note.place);
    item->setData(kNodeRole, note.node);
    item->setToolTip(note.place);
    list_->addItem(item);
}

void CitingPane::choose(QListWidgetItem* item)
{
    const int node = item ? item->data(kNodeRole).toInt() : -1;
    if (node >= 0)
        emit noteChosen(node);
}

void CitingPane::updateVisibility()
{
    // isVisible() is true only when the parents are shown too, so the sizes are adjusted only for
    // a pane really on screen.
    setVisible(applies_ && wanted_);
    if (isVisible())
        takeRoomFromThePage();
}

// A splitter gives a pane that was hidden when its sizes were set no more than its minimum, which
// wraps a title every few characters; until the reader has given it a width, it takes its hint.
void CitingPane::takeRoomFromThePage()
{
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    if (!splitter)
        return;
    const int index = splitter->indexOf(this);
    QList<int> sizes = splitter->sizes();
    // The width comes from the neighbour before this pane, so index 0, or -1 for a widget not in
    // the splitter, has none to take. A pane wider than its minimum keeps its width.
    if (index < 1 || sizes.size() <= index || sizes[index] > minimumWidth())
        return;
    // The neighbour gives up at most half its width. With a hint of 280, a pane of 160 and a page
    // of 500, room is min(120, 250) = 120, giving 280 and 380; a page of 200 would give only 100.
    // The total stays the same.
    const int room = std::min(sizeHint().width() - sizes[index], sizes[index - 1] - sizes[index - 1] / 2);
    if (room <= 0)
        return;
    sizes[index] += room;
    sizes[index - 1] -= room;
    splitter->setSizes(sizes);
}

} // namespace vorundel
