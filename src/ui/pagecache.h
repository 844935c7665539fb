// SPDX-License-Identifier: GPL-3.0-or-later
// The decoded pages kept for the next step: the page shown and its neighbours, within the picture memory budget.
#pragma once
#include "platform/filestamp.h"
#include "ui/pagerendition.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vorundel {

class PageCache {
public:
    explicit PageCache(qint64 budgetBytes, int maxPages = 3);

    // The pages worth keeping, nearest to the selection first; every other page is dropped.
    void setWanted(const QStringList& nearestFirst);
    const QStringList& wanted() const { return wanted_; }
    bool isWanted(const QString& path) const { return wanted_.contains(path); }

    // Pages are kept for one rendition; one of another is dropped.
    void setRendition(const Rendition& rendition);
    const Rendition& rendition() const { return rendition_; }

    // The page decoded from path, when the file is still what it was then (a file changed since is
    // decoded again).
    std::optional<ShownPage> find(const QString& path) const;
    bool contains(const QString& path) const { return find(path).has_value(); }

    // Keeps a wanted page, dropping the farthest ones until the pages fit the budget and the
    // count; false when it is itself the farthest that does not fit, or made for another rendition.
    bool insert(const QString& path, const FileStamp& stamp, ShownPage page, const Rendition& madeFor);

    int count() const { return int(entries_.size()); }
    qint64 bytes() const;

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        ShownPage page;
    };
    int rankOf(const QString& path) const;
    void dropFarthestUntilFits();

    qint64 budget_;
    int maxPages_;
    QStringList wanted_;
    Rendition rendition_;
    std::vector<Entry> entries_;
};

} // namespace vorundel
