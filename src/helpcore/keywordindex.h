// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword index of a help file and its filter.
#pragma once
#include "helpcore/sitemap.h"
#include "helpcore/topiclink.h"

#include <QList>
#include <QString>

namespace vorundel {

class ChmArchive;

struct IndexEntry {
    struct Target {
        QString title;
        TopicLink topic;
    };
    QString keyword;
    QString folded; // foldForMatch(keyword)
    int depth = 0; // 1 for a sub-keyword
    int parent = -1;
    QList<Target> targets;
    QString seeAlso;
};

class KeywordIndex {
public:
    // From the archive's .hhk, else (none, empty or unreadable) from its compiled keyword index.
    static KeywordIndex fromArchive(const ChmArchive& archive);
    static KeywordIndex fromBinaryIndex(const ChmArchive& archive);
    static KeywordIndex fromSitemap(const QString& html, const QString& sitemapFolder, const ChmArchive* archive);

    const QList<IndexEntry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Entries whose keyword (or whose parent keyword) holds the filter, case-folded and with
    // full-width and half-width forms alike; every entry for an empty filter. In index order.
    QList<int> matching(const QString& filter) const;

private:
    static KeywordIndex fromEntries(
        const QList<SitemapEntry>& entries, const QString& folder, const ChmArchive* archive);

    QList<IndexEntry> entries_;
};

} // namespace vorundel
