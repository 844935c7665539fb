// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword index of a help file and its filter.
#include "helpcore/keywordindex.h"

#include "helpcore/binaryindex.h"
#include "helpcore/chmarchive.h"
#include "helpcore/sitemap.h"
#include "helpcore/sitemaplinks.h"
#include "helpcore/textfold.h"

namespace vorundel {

// Builds a flat list of keywords with depth, parent index and resolved targets, and filters it by
// folded text. The sitemap is tried first and the compiled index only when that gives no entries;
// both are brought to SitemapEntry form so that fromEntries() alone does the nesting and link
// resolving. matching() returns positions in that list, which are valid for entries() of the same
// index.
KeywordIndex KeywordIndex::fromArchive(const ChmArchive& archive)
{
    const std::optional<SitemapText> sitemap = readSitemap(archive, archive.indexFile());
    KeywordIndex index = sitemap ? fromSitemap(sitemap->html, sitemap->folder, &archive) : KeywordIndex {};
    return index.isEmpty() ? fromBinaryIndex(archive) : index;
}

KeywordIndex KeywordIndex::fromBinaryIndex(const ChmArchive& archive)
{
    const QByteArray tree = archive.read(QStringLiteral("/$WWKeywordLinks/BTree")).value_or(QByteArray());
    // A missing tree and an empty one are treated alike, before the other compiled objects are
    // read.
    if (tree.isEmpty())
        return {};
    QList<SitemapEntry> entries;
    for (const BinaryIndexEntry& e : parseBinaryIndex(tree, readCompiledObjects(archive), archive.languageCharset())) {
        // Filled by position: the empty braces are the targets, which the loop below adds.
        SitemapEntry entry { e.keyword, {}, e.seeAlso, e.depth };
        for (const CompiledTopic& t : e.targets)
            entry.targets.append({ t.title, t.local });
        entries.append(entry);
    }
    return fromEntries(entries, QStringLiteral("/"), &archive);
}

KeywordIndex KeywordIndex::fromSitemap(const QString& html, const QString& folder, const ChmArchive* archive)
{
    return fromEntries(parseSitemap(html), folder, archive);
}

KeywordIndex KeywordIndex::fromEntries(
    const QList<SitemapEntry>& entries, const QString& folder, const ChmArchive* archive)
{
    KeywordIndex index;
    QList<int> openAt; // the last entry seen at each depth
    for (const SitemapEntry& e : entries) {
        IndexEntry entry;
        entry.keyword = e.name;
        entry.folded = foldForMatch(e.name);
        entry.seeAlso = e.seeAlso;
        // For depths 0, 1, 1 the third entry cuts openAt back to one index, so its parent is the
        // first entry and not its sibling. An opening entry of depth 1 becomes depth 0.
        openAt.resize(qMin(e.depth, int(openAt.size())));
        entry.depth = int(openAt.size()); // a depth never skips a level
        entry.parent = openAt.isEmpty() ? -1 : openAt.constLast();
        // A target that does not resolve is dropped, but the entry stays even with none left: it
        // may carry a seeAlso or be the parent of later entries.
        for (const SitemapEntry::Target& t : e.targets)
            if (const auto link = resolveSitemapLink(t.local, folder, archive))
                entry.targets.append({ t.title.isEmpty() ? e.name : t.title, *link });
        openAt.append(int(index.entries_.size()));
        index.entries_.append(entry);
    }
    return index;
}

QList<int> KeywordIndex::matching(const QString& filter) const
{
    // Folded the same way as IndexEntry::folded, or contains() would compare unlike texts. A
    // filter of spaces alone becomes empty and matches all.
    const QString f = foldForMatch(filter.trimmed());
    QList<int> out;
    for (int i = 0; i < entries_.size(); ++i) {
        const IndexEntry& e = entries_[i];
        // Only the direct parent counts, so a match two levels up does not bring an entry in, nor
        // does a matching child bring in its parent.
        if (f.isEmpty() || e.folded.contains(f) || (e.parent >= 0 && entries_[e.parent].folded.contains(f)))
            out.append(i);
    }
    return out;
}

} // namespace vorundel
