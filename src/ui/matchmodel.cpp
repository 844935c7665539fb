// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/matchmodel.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace vorundel {

// Serves list rows from parallel arrays: nodes_ holds the outline node of each row, texts_ either
// the rows' own texts or nothing, in which case textAt reads the outline at every call. The
// outline is held by reference, so it must outlive the model, and the list must be filled again
// when node numbers change. Fills and sorting happen inside a model reset, so a view does not read
// half-moved rows.
MatchModel::MatchModel(const Outline& nodes, QObject* parent)
    : QAbstractListModel(parent)
    , outline_(nodes)
{
}

void MatchModel::setNodeMatches(std::vector<std::int32_t> nodes)
{
    beginResetModel();
    nodes_ = std::move(nodes);
    // Empty texts_ is what sends textAt to the outline; texts left from an image list would appear
    // against the wrong nodes.
    texts_.clear();
    if (sorted_)
        sortEntries();
    endResetModel();
}

void MatchModel::setEntries(QStringList texts, std::vector<std::int32_t> nodes)
{
    beginResetModel();
    texts_ = std::move(texts);
    nodes_ = std::move(nodes);
    if (sorted_)
        sortEntries();
    endResetModel();
}

void MatchModel::clear()
{
    setNodeMatches({});
}

void MatchModel::setSorted(bool sorted)
{
    // Switching off leaves the rows in their present order, as sortEntries keeps no record of the
    // earlier one; later fills then stay unsorted.
    if (sorted_ == sorted)
        return;
    beginResetModel();
    sorted_ = sorted;
    if (sorted_)
        sortEntries();
    endResetModel();
}

QString MatchModel::textAt(int row) const
{
    if (!texts_.isEmpty())
        return texts_[row];
    const std::u16string_view t = outline_.text(nodes_[std::size_t(row)]);
    return QStringView(t).toString();
}

void MatchModel::sortEntries()
{
    // Locale-aware like a sorted list box; stable so equal texts keep outline order.
    QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(nodes_.size());
    for (int i = 0; i < int(nodes_.size()); ++i)
        keys.push_back(collator.sortKey(textAt(i)));
    std::vector<int> order(nodes_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<std::int32_t> nodes(order.size());
    QStringList texts;
    for (std::size_t i = 0; i < order.size(); ++i) {
        nodes[i] = nodes_[std::size_t(order[i])];
        if (!texts_.isEmpty())
            texts.push_back(texts_[order[i]]);
    }
    // Replaced only now, since textAt and the loop read the old arrays. Texts b, a, a on nodes 7,
    // 3, 9 give order 1, 2, 0 and so nodes 3, 9, 7.
    nodes_ = std::move(nodes);
    texts_ = std::move(texts);
}

int MatchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(nodes_.size());
}

QVariant MatchModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(nodes_.size()))
        return {};
    return textAt(index.row());
}

} // namespace vorundel
