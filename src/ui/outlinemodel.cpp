// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/outlinemodel.h"

namespace vorundel {

OutlineModel::OutlineModel(const Outline& nodes, QObject* parent)
    : QAbstractItemModel(parent)
    , nodes_(nodes)
{
}

void OutlineModel::reload()
{
    beginResetModel();
    endResetModel();
}

QModelIndex OutlineModel::indexOfNode(int node) const
{
    if (node < 0 || node >= nodes_.count())
        return {};
    return createIndex(nodes_.row(node), 0, quintptr(node));
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const int p = nodeOf(parent);
    if (row >= nodes_.childCount(p))
        return {};
    return createIndex(row, 0, quintptr(nodes_.child(p, row)));
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const
{
    const int node = nodeOf(child);
    if (node < 0)
        return {};
    return indexOfNode(nodes_.parent(node));
}

int OutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return nodes_.childCount(nodeOf(parent));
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
