// SPDX-License-Identifier: GPL-3.0-or-later
// The match list's model: entries of (display text, node index) over flat arrays, no item per entry.
#pragma once
#include "index/outline.h"

#include <QAbstractListModel>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vorundel {

class MatchModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MatchModel(const Outline& nodes, QObject* parent = nullptr);

    // Entries whose text is the node's own display text (search results).
    void setNodeMatches(std::vector<std::int32_t> nodes);
    // Entries with a text of their own (the image list).
    void setEntries(QStringList texts, std::vector<std::int32_t> nodes);
    void clear();

    // Once sorted, the list stays sorted for every later fill, as a sorted list box does.
    void setSorted(bool sorted);
    bool isSorted() const { return sorted_; }

    int nodeAt(int row) const { return nodes_[std::size_t(row)]; }
    QString textAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void sortEntries();

    const Outline& outline_;
    std::vector<std::int32_t> nodes_;
    QStringList texts_; // empty when the texts are the nodes' display texts
    bool sorted_ = false;
};

} // namespace vorundel
