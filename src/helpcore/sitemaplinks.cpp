// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a sitemap's "Local" value into a topic of the archive.
#include "helpcore/sitemaplinks.h"

#include "helpcore/chmarchive.h"

namespace vorundel {

// Reads a sitemap out of the archive and turns the links written in it into topics. The folder
// that readSitemap returns beside the text is what resolveSitemapLink takes as its second base for
// relative links.
std::optional<SitemapText> readSitemap(const ChmArchive& archive, const QString& sitemapPath)
{
    if (sitemapPath.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = archive.read(sitemapPath);
    if (!bytes)
        return std::nullopt;
    return SitemapText { decodeHelpText(*bytes, archive.languageCharset()), sitemapFolder(sitemapPath) };
}

QString sitemapFolder(const QString& sitemapPath)
{
    // Keeps the last slash; without one, lastIndexOf gives -1 and left(0) an empty folder.
    return sitemapPath.left(sitemapPath.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<TopicLink> resolveSitemapLink(const QString& local, const QString& folder, const ChmArchive* archive)
{
    std::optional<TopicLink> fromRoot = parseTopicLink(local, QStringLiteral("/"));
    // A bare fragment or a link into another CHM file needs no lookup here, and a root folder
    // would only repeat the same path.
    if (!fromRoot || fromRoot->path.isEmpty() || !fromRoot->chmFile.isEmpty() || folder == QLatin1String("/"))
        return fromRoot;
    if (archive) {
        if (archive->contains(fromRoot->path)) {
            fromRoot->path = archive->resolve(fromRoot->path);
            return fromRoot;
        }
        std::optional<TopicLink> fromFolder = parseTopicLink(local, folder);
        if (fromFolder && archive->contains(fromFolder->path)) {
            fromFolder->path = archive->resolve(fromFolder->path);
            return fromFolder;
        }
    }
    return fromRoot;
}

} // namespace vorundel
