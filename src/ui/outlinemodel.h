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
    // Hands out only the first top-level rows of a big outline until fetchAllRows: a tree view
    // lays out every top-level row it is given before its first paint (41,484 rows of a
    // 100,000-line index: about 4 ms of the start-up), where a screenful would do.
    void holdBackRows();
    bool holdsRowsBack() const { return rootRows_ >= 0; }
    void fetchAllRows();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int kRowsAtOnce = 256; // more than any screen shows

private:
    int childCount(int node) const { return node < 0 && rootRows_ >= 0 ? rootRows_ : nodes_.childCount(node); }
    void handOutRootRows(int count);

    const Outline& nodes_;
    int rootRows_ = -1; // top-level rows the view has been told of while some are held back, else -1
};

} // namespace vorundel
