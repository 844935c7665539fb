// SPDX-License-Identifier: GPL-3.0-or-later
// The contents of a help file as a tree in reading order, and the walk from one page to the next.
#include "helpcore/helpcontents.h"

#include "helpcore/binarytoc.h"
#include "helpcore/chmarchive.h"
#include "helpcore/sitemap.h"
#include "helpcore/sitemaplinks.h"

namespace vorundel {

// Builds a flat list of entries in reading order, each with its depth and the index of its parent,
// from the archive's sitemap or, when that gives no entries, from the compiled table. Both sources
// feed append() one entry at a time and pass along openAt, the chain of enclosing entries, so
// entries must arrive in reading order. find(), next() and previous() then scan the finished list
// by index and give -1 when nothing fits.
HelpContents HelpContents::fromArchive(const ChmArchive& archive)
{
    const std::optional<SitemapText> sitemap = readSitemap(archive, archive.contentsFile());
    HelpContents contents = sitemap ? fromSitemap(sitemap->html, sitemap->folder, &archive) : HelpContents {};
    return contents.isEmpty() ? fromBinaryToc(archive) : contents;
}

HelpContents HelpContents::fromBinaryToc(const ChmArchive& archive)
{
    const BinaryTocObjects objects = readCompiledObjects(archive);
    HelpContents contents;
    QList<int> openAt;
    for (const BinaryTocEntry& e : parseBinaryToc(objects, archive.languageCharset()))
        contents.append(e.title, e.local.isEmpty() ? QStringList() : QStringList { e.local }, e.depth,
            QStringLiteral("/"), &archive, openAt);
    return contents;
}

HelpContents HelpContents::fromSitemap(const QString& html, const QString& folder, const ChmArchive* archive)
{
    HelpContents contents;
    QList<int> openAt;
    for (const SitemapEntry& e : parseSitemap(html)) {
        QStringList locals;
        for (const SitemapEntry::Target& t : e.targets)
            locals << t.local;
        contents.append(e.name, locals, e.depth, folder, archive, openAt);
    }
    return contents;
}

void HelpContents::append(const QString& title, const QStringList& locals, int depth, const QString& folder,
    const ChmArchive* archive, QList<int>& openAt)
{
    ContentsEntry entry;
    entry.title = title;
    // openAt holds the index of the last entry at each depth. Cutting it to depth closes the
    // previous sibling and all below it: with two levels open, depth 1 keeps one index, the
    // parent, while depth 5 keeps both and the entry lands at depth 2.
    openAt.resize(qMin(depth, int(openAt.size())));
    entry.depth = int(openAt.size()); // a depth never skips a level
    entry.parent = openAt.isEmpty() ? -1 : openAt.constLast();
    for (const QString& local : locals) {
        // The first local that resolves wins. When none does, the topic stays as constructed and
        // the entry is still kept, since later entries may need it as their parent.
        if (const auto link = resolveSitemapLink(local, folder, archive)) {
            entry.topic = *link;
            break;
        }
    }
    // "/dir/a.htm" gives "a.htm"; without a slash, lastIndexOf() is -1 and the whole path is
    // taken.
    if (entry.title.isEmpty())
        entry.title = entry.topic.path.mid(entry.topic.path.lastIndexOf(QLatin1Char('/')) + 1);
    // Taken before entries_ grows, so the size is the index this entry is about to get.
    openAt.append(int(entries_.size()));
    entries_.append(entry);
}

int HelpContents::find(const QString& path, const QString& fragment) const
{
    int firstOfPage = -1;
    for (int i = 0; i < entries_.size(); ++i) {
        const TopicLink& t = entries_[i].topic;
        // Links into another CHM file are passed over, as the same path there is a different page.
        if (!t.chmFile.isEmpty() || t.path.compare(path, Qt::CaseInsensitive) != 0)
            continue;
        if (t.fragment == fragment)
            return i;
        // Kept as the answer when no entry of the page has the wanted fragment.
        if (firstOfPage < 0)
            firstOfPage = i;
    }
    return firstOfPage;
}

int HelpContents::next(int from) const
{
    for (int i = qMax(from + 1, 0); i < entries_.size(); ++i)
        if (!entries_[i].topic.path.isEmpty())
            return i;
    return -1;
}

int HelpContents::previous(int from) const
{
    // A from past the end starts at the last entry; from 0 or below finds nothing.
    for (int i = qMin(from, int(entries_.size())) - 1; i >= 0; --i)
        if (!entries_[i].topic.path.isEmpty())
            return i;
    return -1;
}

} // namespace vorundel
