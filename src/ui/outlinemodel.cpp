// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/outlinemodel.h"

#include <algorithm>
#include <limits>

namespace vorundel {

// Maps outline nodes to tree indexes: an index carries its node number as internal id, and -1
// stands for the invisible root. holdBackRows caps the root's row count, which index and rowCount
// both see through childCount; fetchMore, fetchAllRows and indexOfNode raise the cap through
// handOutRootRows. The outline is held by reference, so reload must follow when its nodes are
// replaced.
OutlineModel::OutlineModel(const Outline& nodes, QObject* parent)
    : QAbstractItemModel(parent)
    , nodes_(nodes)
{
}

void OutlineModel::reload()
{
    beginResetModel();
    rootRows_ = -1;
    endResetModel();
}

void OutlineModel::holdBackRows()
{
    if (nodes_.childCount(-1) <= kRowsAtOnce)
        return;
    beginResetModel();
    rootRows_ = kRowsAtOnce;
    endResetModel();
}

void OutlineModel::handOutRootRows(int count)
{
    if (rootRows_ < 0)
        return;
    const int all = nodes_.childCount(-1);
    // Summed in 64 bits because fetchAllRows passes the largest int. With 600 top-level rows the
    // cap goes from 256 to 512, then to min(600, 768) = 600, which is all of them and so becomes
    // -1.
    const int upTo = int(std::min<qint64>(all, qint64(rootRows_) + count));
    beginInsertRows({}, rootRows_, upTo - 1);
    rootRows_ = upTo == all ? -1 : upTo;
    endInsertRows();
}

void OutlineModel::fetchAllRows()
{
    handOutRootRows(std::numeric_limits<int>::max());
}

bool OutlineModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && holdsRowsBack();
}

void OutlineModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        handOutRootRows(kRowsAtOnce);
}

QModelIndex OutlineModel::indexOfNode(int node) const
{
    if (node < 0 || node >= nodes_.count())
        return {};
    // A node whose top-level row the view does not know yet: it learns of all of them first.
    if (holdsRowsBack()) {
        int top = node;
        while (nodes_.parent(top) >= 0)
            top = nodes_.parent(top);
        // The cast lets a const lookup insert rows: with 256 rows handed out, a node under
        // top-level row 300 would otherwise get an index for a row the view has not been told of.
        if (nodes_.row(top) >= rootRows_)
            const_cast<OutlineModel*>(this)->fetchAllRows();
    }
    return createIndex(nodes_.row(node), 0, quintptr(node));
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const int p = nodeOf(parent);
    if (row >= childCount(p))
        return {};
    return createIndex(row, 0, quintptr(nodes_.child(p, row)));
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const
{
    const int node = nodeOf(child);
    if (node < 0)
        return {};
    // A top-level node has parent -1, which indexOfNode turns into the invalid index, the root.
    return indexOfNode(nodes_.parent(node));
}

int OutlineModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children; the invalid root index has column -1 and passes.
    if (parent.column() > 0)
        return 0;
    return childCount(nodeOf(parent));
}

int OutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const int node = nodeOf(index);
    if (node < 0)
        return {};
    const std::u16string_view t = nodes_.text(node);
    return QStringView(t).toString();
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace vorundel
