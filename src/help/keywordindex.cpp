// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword index of a help file and its filter.
#include "help/keywordindex.h"

#include "help/chmarchive.h"
#include "help/sitemap.h"
#include "help/sitemaplinks.h"
#include "help/textfold.h"

namespace vorundel {

// Turns a help file's index sitemap into a flat list of keywords with depth, parent and topics,
// and filters it. fromArchive reads the sitemap and hands it to fromSitemap; without one the index
// is empty.
KeywordIndex KeywordIndex::fromArchive(const ChmArchive& archive)
{
    const std::optional<SitemapText> sitemap = readSitemap(archive, archive.indexFile());
    return sitemap ? fromSitemap(sitemap->html, sitemap->folder, &archive) : KeywordIndex {};
}

KeywordIndex KeywordIndex::fromSitemap(const QString& html, const QString& folder, const ChmArchive* archive)
{
    KeywordIndex index;
    QList<int> openAt;
    for (const SitemapEntry& e : parseSitemap(html)) {
        IndexEntry entry;
        entry.keyword = e.name;
        entry.folded = foldForMatch(e.name);
        entry.depth = e.depth;
        entry.seeAlso = e.seeAlso;
        // openAt holds the chain of entries above this one. Depths 0, 1, 1, 0 give parents -1, 0,
        // 0, -1.
        openAt.resize(e.depth);
        entry.parent = openAt.isEmpty() ? -1 : openAt.constLast();
        for (const SitemapEntry::Target& t : e.targets)
            if (const auto link = resolveSitemapLink(t.local, folder, archive))
                entry.targets.append({ t.title, *link });
        openAt.append(int(index.entries_.size()));
        index.entries_.append(entry);
    }
    return index;
}

QList<int> KeywordIndex::matching(const QString& filter) const
{
    const QString f = foldForMatch(filter.trimmed());
    QList<int> out;
    for (int i = 0; i < entries_.size(); ++i) {
        const IndexEntry& e = entries_[i];
        // A match also brings in its direct children: "print" lists "margins" filed under it.
        if (f.isEmpty() || e.folded.contains(f) || (e.parent >= 0 && entries_[e.parent].folded.contains(f)))
            out.append(i);
    }
    return out;
}

} // namespace vorundel
