// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks of one collection: nodes kept by line number and display text in the user's vorundel.conf.
#pragma once
#include "index/outline.h"
#include "settings/readerpreferences.h"

#include <QString>

#include <vector>

namespace vorundel {

class Bookmarks {
public:
    // Reads the bookmarks of the collection in folder and keeps those whose line still shows the
    // text it showed when it was made; the others are dropped, from the store as well.
    void open(const QString& folder, const Outline& tree);
    void clear();

    // The bookmarks dropped by open(): their line no longer shows their text.
    const std::vector<StoredBookmark>& dropped() const { return dropped_; }
    bool contains(int node) const;
    // Adds node's bookmark or takes it away, and stores the list at once; true when node is
    // bookmarked now.
    bool toggle(int node);
    // The bookmarked nodes, in the order they were made.
    std::vector<int> nodes() const;

private:
    QString folder_;
    const Outline* tree_ = nullptr;
    std::vector<StoredBookmark> kept_;
    std::vector<StoredBookmark> dropped_;
};

} // namespace vorundel
