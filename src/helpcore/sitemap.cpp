// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the HTML sitemaps of a help file: the contents (.hhc) and the keyword index (.hhk).
#include "helpcore/sitemap.h"

#include <QHash>
#include <QRegularExpression>

namespace vorundel {

namespace {

// Turns the HTML of a sitemap into a flat list of entries with depths. parseSitemap() goes through
// the tags in order, counting open lists for the depth and gathering the params of the current
// object, which becomes an entry when it closes. The attribute text of object and param tags goes
// through attributesOf(), which decodes each value with decodeHtmlEntities(). Text between tags is
// ignored.
bool startsName(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool inName(QChar c)
{
    return startsName(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
        || c == QLatin1Char('.');
}

// name="value", name='value' or name=value; a name without "=" and a value is passed over. Read by
// hand: a sitemap has an attribute list per entry, and a book thousands of entries.
QHash<QString, QString> attributesOf(QStringView tag)
{
    QHash<QString, QString> out;
    const qsizetype n = tag.size();
    for (qsizetype i = 0; i < n;) {
        // Whatever cannot start a name, such as a slash or a stray quote, is stepped over one
        // character at a time.
        if (!startsName(tag[i])) {
            ++i;
            continue;
        }
        const qsizetype nameStart = i;
        while (i < n && inName(tag[i]))
            ++i;
        const QStringView name = tag.mid(nameStart, i - nameStart);
        qsizetype j = i;
        while (j < n && tag[j].isSpace())
            ++j;
        // i already stands behind the bare name, so the loop moves on and the next name is read
        // normally.
        if (j >= n || tag[j] != QLatin1Char('='))
            continue;
        ++j;
        while (j < n && tag[j].isSpace())
            ++j;
        if (j >= n)
            break;
        qsizetype valueStart = j, valueEnd = -1, next = -1;
        if (tag[j] == QLatin1Char('"') || tag[j] == QLatin1Char('\'')) {
            // Only the same kind of quote closes the value, so "it's" in double quotes keeps its
            // apostrophe.
            const qsizetype close = tag.indexOf(tag[j], j + 1);
            if (close < 0)
                continue; // an unclosed quote: the text inside is read as attributes
            valueStart = j + 1;
            valueEnd = close;
            next = close + 1;
        } else {
            qsizetype k = j;
            while (k < n && !tag[k].isSpace() && tag[k] != QLatin1Char('"') && tag[k] != QLatin1Char('\'')
                && tag[k] != QLatin1Char('>'))
                ++k;
            // No value follows the equals sign, as when '>' comes next; i is past the name, so the
            // loop still advances.
            if (k == j)
                continue;
            valueEnd = next = k;
        }
        // Names are stored in lower case, so NAME and name are one key and callers must ask in
        // lower case. A repeated attribute replaces the earlier one.
        out.insert(
            name.toString().toLower(), decodeHtmlEntities(tag.mid(valueStart, valueEnd - valueStart).toString()));
        i = next;
    }
    return out;
}

} // namespace

QString decodeHtmlEntities(const QString& text)
{
    // Most of the work is spared for text without an ampersand, which comes back unchanged.
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QHash<QString, QString> named {
        { QStringLiteral("amp"), QStringLiteral("&") },
        { QStringLiteral("lt"), QStringLiteral("<") },
        { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("apos"), QStringLiteral("'") },
        { QStringLiteral("nbsp"), QString(QChar(0xA0)) },
        { QStringLiteral("copy"), QString(QChar(0xA9)) },
        { QStringLiteral("reg"), QString(QChar(0xAE)) },
    };
    // The semicolon is required, so "a & b" stays as it is. The digit limits keep the number
    // within a uint: at most 9999999 in decimal or FFFFFF in hex.
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,8});"));
    QString out;
    qsizetype last = 0;
    // One pass over the source, never over the output: "&amp;lt;" becomes "&lt;" and not "<".
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString body = m.captured(1);
        QString replacement;
        if (body.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // The pattern ensures a character after '#'. "#x41" is read as hex 41 and "#65" as
            // decimal 65, both giving "A".
            const uint code
                = body.at(1).toLower() == QLatin1Char('x') ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
            // Zero, the surrogates and numbers above 0x10FFFF are not characters to insert;
            // replacement stays empty for them.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            // Looked up in lower case, so "&AMP;" works too; an unknown name gives an empty
            // string.
            replacement = named.value(body.toLower());
        }
        if (replacement.isEmpty())
            continue; // not an entity we know: left as written
        // Copies the text since the last replacement, including any entities passed over, as those
        // do not move last. In "a&lt;b" this adds "a", then "<" follows, and the rest after the
        // loop adds "b".
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replacement;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QList<SitemapEntry> parseSitemap(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z]+)([^>]*)>"));
    QList<SitemapEntry> entries;
    int lists = 0; // open <UL>s
    bool inObject = false;
    bool sitemapObject = false;
    SitemapEntry current;
    QString pendingTitle; // the last Name after the keyword, waiting for its Local
    bool haveName = false;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.capturedView(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("ul")) {
            // A stray closing tag stops at 0; a negative count would make the lists after it too
            // shallow.
            lists = closing ? qMax(0, lists - 1) : lists + 1;
        } else if (name == QLatin1String("object")) {
            if (!closing) {
                const auto attributes = attributesOf(m.capturedView(3));
                inObject = true;
                // Params of an object with any other type are ignored, and its closing tag adds no
                // entry.
                sitemapObject = attributes.value(QStringLiteral("type"))
                                    .compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive)
                    == 0;
                // Cleared at each opening tag, so what an unclosed object had gathered does not
                // leak into the next one.
                current = SitemapEntry {};
                pendingTitle.clear();
                haveName = false;
            } else if (inObject) {
                inObject = false;
                // An object with neither a name nor a target is dropped; one of the two is enough.
                if (!sitemapObject || (current.name.isEmpty() && current.targets.isEmpty()))
                    continue;
                const int previous = entries.isEmpty() ? -1 : entries.constLast().depth;
                // The first list is depth 0, and an entry outside any list is too. An entry goes
                // at most one level below the one before: with four lists open after an entry of
                // depth 0, lists - 1 is 3 but the depth becomes 1. The first entry has previous
                // -1, so it is held at 0.
                current.depth = qBound(0, lists - 1, previous + 1);
                entries.append(current);
            }
        } else if (name == QLatin1String("param") && inObject && sitemapObject) {
            const auto attributes = attributesOf(m.capturedView(3));
            const QString key = attributes.value(QStringLiteral("name")).toLower();
            const QString value = attributes.value(QStringLiteral("value"));
            if (key == QLatin1String("name")) {
                // haveName is needed beside the text, as an empty first Name still counts as the
                // keyword.
                if (!haveName) {
                    current.name = value;
                    haveName = true;
                } else {
                    pendingTitle = value;
                }
            } else if (key == QLatin1String("local") && !value.isEmpty()) {
                // A pending title serves one Local only. Name "Print", Name "Setup", Local
                // "a.htm", Local "b.htm" gives "Setup" for a.htm and "Print" for b.htm.
                current.targets.append({ pendingTitle.isEmpty() ? current.name : pendingTitle, value });
                pendingTitle.clear();
            } else if (key == QLatin1String("see also")) {
                current.seeAlso = value;
            }
        }
    }
    return entries;
}

} // namespace vorundel
