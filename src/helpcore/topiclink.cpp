// SPDX-License-Identifier: GPL-3.0-or-later
// Where a help link points: a topic of this archive or of another CHM file, and a place in it.
#include "helpcore/topiclink.h"

#include "helpcore/chmarchive.h"

#include "platform/nativepath.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace vorundel {

// Takes a link apart in order: CHM prefix or scheme, fragment, query, and the remainder becomes
// the path. Percent-decoding follows each cut, so an encoded # or ? stays part of the name.
// topicString joins path and fragment again without encoding either.
std::optional<TopicLink> parseTopicLink(const QString& link, const QString& baseFolder)
{
    QString rest = link.trimmed();
    TopicLink out;
    static const QRegularExpression itsPrefix(
        QStringLiteral("^(?:ms-its:|its:|mk:@msitstore:)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch its = itsPrefix.match(rest);
    bool fromRoot = false;
    if (its.hasMatch()) {
        rest = rest.mid(its.capturedLength());
        // "ms-its:other.chm::/b.htm#x" gives other.chm and leaves "/b.htm#x"; without "::" the
        // whole remainder is the file and the path stays empty.
        const qsizetype split = rest.indexOf(QStringLiteral("::"));
        const QString file = split < 0 ? rest : rest.left(split);
        rest = split < 0 ? QString() : rest.mid(split + 2);
        const QString name = nativePath(QUrl::fromPercentEncoding(file.toUtf8()));
        out.chmFile = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        fromRoot = true;
    } else {
        // Needs two characters before the colon, so a lone drive letter does not count as a
        // scheme.
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        if (scheme.match(rest).hasMatch())
            return std::nullopt; // http:, mailto:, file:, javascript:
    }
    // Cut before the query, so a ? behind the # stays in the fragment.
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        out.fragment = QUrl::fromPercentEncoding(rest.mid(hash + 1).toUtf8());
        rest.truncate(hash);
    }
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    if (query >= 0)
        rest.truncate(query);
    rest = QUrl::fromPercentEncoding(rest.toUtf8());
    if (rest.isEmpty() && out.chmFile.isEmpty() && out.fragment.isEmpty())
        return std::nullopt;
    // Behind a CHM prefix the path starts at that file's root even without a leading slash;
    // baseFolder does not apply.
    const bool absolute = fromRoot || rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\'));
    out.path
        = rest.isEmpty() ? QString() : normalisedArchivePath(absolute ? rest : baseFolder + QLatin1Char('/') + rest);
    return out;
}

QString topicString(const QString& path, const QString& fragment)
{
    return fragment.isEmpty() ? path : path + QLatin1Char('#') + fragment;
}

} // namespace vorundel
