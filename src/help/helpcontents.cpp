// SPDX-License-Identifier: GPL-3.0-or-later
// The contents of a help file as a tree in reading order, and the walk from one page to the next.
#include "help/helpcontents.h"

#include "help/chmarchive.h"
#include "help/sitemap.h"
#include "help/sitemaplinks.h"

namespace vorundel {

// Turns the sitemap's flat list of entries with depths into a list in reading order, where an
// entry refers to its parent by index. The sitemap text is read from the archive, parsed, and its
// links resolved against the sitemap's folder; if it cannot be read, the contents are empty. The
// searches then walk the finished list and return an index, or -1 for none.
HelpContents HelpContents::fromArchive(const ChmArchive& archive)
{
    const std::optional<SitemapText> sitemap = readSitemap(archive, archive.contentsFile());
    return sitemap ? fromSitemap(sitemap->html, sitemap->folder, &archive) : HelpContents {};
}

HelpContents HelpContents::fromSitemap(const QString& html, const QString& folder, const ChmArchive* archive)
{
    HelpContents contents;
    QList<int> openAt; // the last entry seen at each depth
    for (const SitemapEntry& e : parseSitemap(html)) {
        ContentsEntry entry;
        entry.title = e.name;
        entry.depth = e.depth;
        // Drops open entries as deep as this one or deeper, so the last one left is the parent.
        // Depths 0, 1, 1, 0 give parents -1, 0, 0, -1.
        openAt.resize(e.depth);
        entry.parent = openAt.isEmpty() ? -1 : openAt.constLast();
        // The first target that resolves wins. If none does, the topic stays empty and next and
        // previous pass over the entry.
        for (const SitemapEntry::Target& t : e.targets) {
            if (const auto link = resolveSitemapLink(t.local, folder, archive)) {
                entry.topic = *link;
                break;
            }
        }
        // An entry without a name shows its file name: "/html/a.htm" gives "a.htm".
        if (entry.title.isEmpty())
            entry.title = entry.topic.path.mid(entry.topic.path.lastIndexOf(QLatin1Char('/')) + 1);
        openAt.append(int(contents.entries_.size()));
        contents.entries_.append(entry);
    }
    return contents;
}

int HelpContents::find(const QString& path, const QString& fragment) const
{
    int firstOfPage = -1;
    for (int i = 0; i < entries_.size(); ++i) {
        const TopicLink& t = entries_[i].topic;
        if (!t.chmFile.isEmpty() || t.path.compare(path, Qt::CaseInsensitive) != 0)
            continue;
        // An exact fragment wins at once; otherwise the page's first entry is the answer.
        if (t.fragment == fragment)
            return i;
        if (firstOfPage < 0)
            firstOfPage = i;
    }
    return firstOfPage;
}

int HelpContents::next(int from) const
{
    // From -1 the walk begins at the first entry; previous likewise accepts the list's size to
    // begin at the last.
    for (int i = qMax(from + 1, 0); i < entries_.size(); ++i)
        if (!entries_[i].topic.path.isEmpty())
            return i;
    return -1;
}

int HelpContents::previous(int from) const
{
    for (int i = qMin(from, int(entries_.size())) - 1; i >= 0; --i)
        if (!entries_[i].topic.path.isEmpty())
            return i;
    return -1;
}

} // namespace vorundel
