// SPDX-License-Identifier: GPL-3.0-or-later
// The text of every topic of a help file, for finding the topics that hold some words.
#include "helpcore/searchindex.h"

#include "helpcore/chmarchive.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"
#include "helpcore/sitemap.h"
#include "helpcore/textfold.h"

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

namespace {

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    return !(u >= 0x3400 && u <= 0x9FFF) && c.isSpace();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The place right after "</name" + spaces + ">" at or after from, else -1.
qsizetype endOfElement(QStringView html, QLatin1StringView name, qsizetype from)
{
    for (qsizetype at = html.indexOf(QLatin1String("</"), from); at >= 0;
         at = html.indexOf(QLatin1String("</"), at + 2)) {
        if (html.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype i = at + 2 + name.size();
        while (i < html.size() && html[i].isSpace())
            ++i;
        if (i < html.size() && html[i] == QLatin1Char('>'))
            return i + 1;
    }
    return -1;
}

// A tag that hides its content: its name and the place after its end tag. Nothing else.
struct Hidden {
    QLatin1StringView name;
    qsizetype contentStart = -1, contentEnd = -1, end = -1;
};

Hidden hiddenElementAt(QStringView html, qsizetype lt)
{
    for (const QLatin1StringView name :
        { QLatin1StringView("script"), QLatin1StringView("style"), QLatin1StringView("title") }) {
        const qsizetype after = lt + 1 + name.size();
        if (html.mid(lt + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0
            || (after < html.size() && isNameChar(html[after])))
            continue;
        const qsizetype gt = html.indexOf(QLatin1Char('>'), after);
        if (gt < 0)
            return {};
        const qsizetype end = endOfElement(html, name, gt + 1);
        if (end < 0)
            return {};
        return { name, gt + 1, html.lastIndexOf(QLatin1String("</"), end - 1), end };
    }
    return {};
}

} // namespace

QString htmlToText(const QString& html, QString* title)
{
    // One pass: tags become a space, scripts, styles, the title and comments go with their content,
    // runs of white space become one space. Entities are resolved afterwards, where there are any.
    const QStringView in(html);
    const qsizetype n = in.size();
    // The text is never longer than the page: each tag becomes one space at most.
    QString out(n, Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* w = begin;
    bool space = false; // a space is due before the next character
    bool entities = false;
    if (title)
        title->clear();
    bool titleSeen = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = in[i];
        if (c == QLatin1Char('<')) {
            qsizetype next = -1;
            if (in.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype close = in.indexOf(QLatin1String("-->"), i + 4);
                if (close >= 0)
                    next = close + 3;
            }
            if (next < 0) {
                const Hidden h = hiddenElementAt(in, i);
                if (h.end >= 0) {
                    if (title && !titleSeen && h.name == QLatin1StringView("title")) {
                        titleSeen = true;
                        *title = decodeHtmlEntities(in.mid(h.contentStart, h.contentEnd - h.contentStart).toString())
                                     .simplified();
                    }
                    next = h.end;
                }
            }
            if (next < 0) {
                const qsizetype gt = in.indexOf(QLatin1Char('>'), i + 1);
                if (gt >= 0)
                    next = gt + 1;
            }
            if (next >= 0) {
                space = true;
                i = next;
                continue;
            }
        }
        if (isSpace(c)) {
            space = true;
        } else {
            if (space && w != begin)
                *w++ = QLatin1Char(' ');
            space = false;
            entities |= c == QLatin1Char('&');
            *w++ = c;
        }
        ++i;
    }
    out.truncate(w - begin);
    if (entities)
        out = decodeHtmlEntities(out).replace(QChar(0xA0), QLatin1Char(' ')).simplified();
    return out;
}

QList<TopicLink> SearchIndex::topicsNamedIn(const HelpContents& contents, const KeywordIndex& keywords)
{
    QList<TopicLink> named;
    for (const ContentsEntry& e : contents.entries())
        named.append(e.topic);
    for (const IndexEntry& e : keywords.entries())
        for (const IndexEntry::Target& t : e.targets)
            named.append(t.topic);
    return named;
}

std::optional<SearchIndex> SearchIndex::build(
    const ChmArchive& archive, const Progress& progress, const std::atomic<bool>& cancel)
{
    return build(archive, topicsNamedIn(HelpContents::fromArchive(archive), KeywordIndex::fromArchive(archive)),
        progress, cancel);
}

std::optional<SearchIndex> SearchIndex::build(
    const ChmArchive& archive, const QList<TopicLink>& named, const Progress& progress, const std::atomic<bool>& cancel)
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
    // Most of what they name is listed: looked up in the archive only when it is not.
    for (const TopicLink& topic : named)
        if (topic.chmFile.isEmpty() && !topic.path.isEmpty()
            && !seen.contains(normalisedArchivePath(topic.path).toLower()))
            add(archive.resolve(topic.path));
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
