// SPDX-License-Identifier: GPL-3.0-or-later
// The tree view's model: a view over the outline's flat arrays, one row per node, no copies.
#pragma once
#include "index/outline.h"

#include <QAbstractItemModel>

namespace vorundel {

class OutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit OutlineModel(const Outline& nodes, QObject* parent = nullptr);

    QModelIndex indexOfNode(int node) const;
    static int nodeOf(const QModelIndex& index) { return index.isValid() ? int(index.internalId()) : -1; }
    // Tells the view the outline was replaced or its texts changed.
    void reload();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Outline& nodes_;
};

} // namespace vorundel
