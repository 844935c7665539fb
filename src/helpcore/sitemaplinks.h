// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a sitemap's "Local" value into a topic of the archive.
#pragma once
#include "helpcore/topiclink.h"

#include <QString>

#include <optional>

namespace vorundel {

class ChmArchive;

// A sitemap of the archive as characters (in the archive's code page unless it declares its own).
struct SitemapText {
    QString html;
    QString folder; // "/sub/" for "/sub/toc.hhc"
};
std::optional<SitemapText> readSitemap(const ChmArchive& archive, const QString& sitemapPath);

// "/sub/toc.hhc" -> "/sub/"
QString sitemapFolder(const QString& sitemapPath);

// Compilers write Local relative to the archive's root or to the sitemap's folder; the one the
// archive holds wins (root when neither does, or without an archive). Web addresses give nothing.
std::optional<TopicLink> resolveSitemapLink(const QString& local, const QString& folder, const ChmArchive* archive);

} // namespace vorundel
