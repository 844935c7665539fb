// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled keyword index ($WWKeywordLinks/BTree) of a help file.
#pragma once
#include "helpcore/binarytoc.h"

#include <QList>
#include <QString>

namespace vorundel {

struct BinaryIndexEntry {
    QString keyword; // a sub-keyword without its parent's part
    int depth = 0;
    QString seeAlso;
    QList<CompiledTopic> targets;
};

// The keywords in the order of the tree's leaf blocks. A block or entry that runs past its end, or
// a loop among the blocks, ends the walk there.
QList<BinaryIndexEntry> parseBinaryIndex(
    const QByteArray& btree, const BinaryTocObjects& topics, const QByteArray& charset);

} // namespace vorundel
