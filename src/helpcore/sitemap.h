// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the HTML sitemaps of a help file: the contents (.hhc) and the keyword index (.hhk).
#pragma once
#include <QList>
#include <QString>

namespace vorundel {

// One <OBJECT type="text/sitemap"> of a sitemap, in file order.
struct SitemapEntry {
    struct Target {
        QString title;
        QString local; // as written: "html/a.htm#x", "ms-its:other.chm::/b.htm", "http://…"
    };
    QString name; // the entry's caption; in an index, its keyword
    QList<Target> targets; // one for a contents entry with a page; an index keyword may have several
    QString seeAlso; // an index keyword that only points to another keyword
    int depth = 0; // 0 for the top level
};

// Parses the characters of a sitemap. Tolerates what compilers and editors leave behind: missing
// </LI> and </UL>, unquoted values, entities, upper or lower case; a depth never skips a level.
QList<SitemapEntry> parseSitemap(const QString& html);

// Resolves the character references and the common named entities of an attribute value.
QString decodeHtmlEntities(const QString& text);

} // namespace vorundel
