// SPDX-License-Identifier: GPL-3.0-or-later
// The text of every topic of a help file, for finding the topics that hold some words.
#include "helpcore/searchindex.h"

#include "helpcore/chmarchive.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"
#include "helpcore/sitemap.h"
#include "helpcore/textfold.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vorundel {

namespace {

bool isPage(const QString& path)
{
    return !path.startsWith(QLatin1String("/#")) && !path.startsWith(QLatin1String("/$"))
        && (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".xhtml"), Qt::CaseInsensitive));
}

int countOf(const QString& text, const QString& word)
{
    int n = 0;
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size()))
        ++n;
    return n;
}

} // namespace

QString htmlToText(const QString& html, QString* title)
{
    static const QRegularExpression titleTag(QStringLiteral("<title[^>]*>(.*?)</title\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style|title)\\b[^>]*>.*?</\\1\\s*>|<!--.*?-->|<[^>]*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    if (title) {
        const QRegularExpressionMatch m = titleTag.match(html);
        *title = m.hasMatch() ? decodeHtmlEntities(m.captured(1)).simplified() : QString();
    }
    QString text = html;
    text.replace(hidden, QStringLiteral(" "));
    return decodeHtmlEntities(text)
        .replace(QChar(0xA0), QLatin1Char(' '))
        .replace(spaces, QStringLiteral(" "))
        .trimmed();
}

std::optional<SearchIndex> SearchIndex::build(
    const ChmArchive& archive, const Progress& progress, const std::atomic<bool>& cancel)
{
    QStringList pages;
    QSet<QString> seen;
    const auto add = [&](const QString& p) {
        if (isPage(p) && !seen.contains(p.toLower())) {
            seen.insert(p.toLower());
            pages.append(p);
        }
    };
    for (const QString& p : archive.paths())
        add(p);
    // chmlib's listing can miss objects (see ChmArchive::findUnit); the sitemaps name the rest.
    const HelpContents contents = HelpContents::fromArchive(archive);
    const KeywordIndex keywords = KeywordIndex::fromArchive(archive);
    for (const ContentsEntry& e : contents.entries())
        if (e.topic.chmFile.isEmpty() && !e.topic.path.isEmpty())
            add(archive.resolve(e.topic.path));
    for (const IndexEntry& e : keywords.entries())
        for (const IndexEntry::Target& t : e.targets)
            if (t.topic.chmFile.isEmpty() && !t.topic.path.isEmpty())
                add(archive.resolve(t.topic.path));
    SearchIndex index;
    for (int i = 0; i < pages.size(); ++i) {
        if (cancel.load(std::memory_order_relaxed))
            return std::nullopt;
        if (progress)
            progress(i, int(pages.size()));
        const std::optional<QByteArray> bytes = archive.read(pages[i]);
        if (!bytes)
            continue; // a damaged page has no text to find; the window says so when it is opened
        SearchTopic topic;
        topic.path = pages[i];
        topic.folded = foldForMatch(htmlToText(decodeHelpText(*bytes, archive.languageCharset()), &topic.title));
        if (topic.title.isEmpty())
            topic.title = pages[i].mid(pages[i].lastIndexOf(QLatin1Char('/')) + 1);
        index.topics_.append(std::move(topic));
    }
    if (progress)
        progress(int(pages.size()), int(pages.size()));
    return index;
}

QList<int> SearchIndex::find(const QString& query) const
{
    const QStringList words = foldForMatch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QList<std::pair<int, int>> hits; // (count, topic)
    for (int t = 0; t < topics_.size(); ++t) {
        int total = 0;
        for (const QString& w : words) {
            const int n = countOf(topics_[t].folded, w);
            if (n == 0) {
                total = 0;
                break;
            }
            total += n;
        }
        if (total > 0)
            hits.append({ total, t });
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<int> out;
    out.reserve(hits.size());
    for (const auto& h : hits)
        out.append(h.second);
    return out;
}

} // namespace vorundel
