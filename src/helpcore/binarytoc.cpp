// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled table of contents (#TOCIDX with #TOPICS, #URLTBL, #URLSTR, #STRINGS) of a help file.
#include "helpcore/binarytoc.h"

#include "helpcore/chmarchive.h"

#include <QSet>

#include <optional>

namespace vorundel {

namespace {

// An entry: WORD, WORD, DWORD flags, DWORD topic or title, DWORD parent, DWORD next sibling,
// and with children DWORD first child. A topic is 16 bytes: DWORD entry, DWORD title in
// #STRINGS, DWORD offset in #URLTBL; a #URLTBL row is 12: DWORD, DWORD topic, DWORD #URLSTR
// offset; a #URLSTR record is two DWORDs and then the page's name.
constexpr quint32 kHasChildren = 0x4;
constexpr quint32 kHasTopic = 0x8;

QByteArray zeroTerminated(const QByteArray& b, qint64 at)
{
    if (at < 0 || at >= b.size())
        return {};
    const qsizetype end = b.indexOf('\0', at);
    return b.mid(at, (end < 0 ? b.size() : end) - at);
}

// The compiler keeps only the low byte of a character reference it cannot encode (&#8212; becomes
// 0x14): such control characters are dropped rather than shown.
QString decoded(const QByteArray& bytes, const QByteArray& charset)
{
    QString text = bytes.isEmpty() ? QString() : decodeHelpText(bytes, charset);
    text.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return text;
}

} // namespace

std::optional<quint32> dwordAt(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

BinaryTocObjects readCompiledObjects(const ChmArchive& archive)
{
    const auto object
        = [&](const char* name) { return archive.read(QString::fromLatin1(name)).value_or(QByteArray()); };
    return { object("/#TOCIDX"), object("/#TOPICS"), object("/#URLTBL"), object("/#URLSTR"), object("/#STRINGS") };
}

CompiledTopic compiledTopic(const BinaryTocObjects& o, quint32 n, const QByteArray& charset)
{
    CompiledTopic topic;
    const qint64 at = qint64(n) * 16;
    if (const auto title = dwordAt(o.topics, at + 4); title && *title != 0xFFFFFFFFu)
        topic.title = decoded(zeroTerminated(o.strings, *title), charset);
    if (const auto row = dwordAt(o.topics, at + 8))
        if (const auto name = dwordAt(o.urltbl, qint64(*row) + 8))
            topic.local = decoded(zeroTerminated(o.urlstr, qint64(*name) + 8), charset);
    return topic;
}

QList<BinaryTocEntry> parseBinaryToc(const BinaryTocObjects& o, const QByteArray& charset)
{
    QList<BinaryTocEntry> out;
    const std::optional<quint32> first = dwordAt(o.tocidx, 0);
    if (!first || *first == 0)
        return out;
    struct Pending {
        quint32 offset;
        int depth;
    };
    QList<Pending> stack { { *first, 0 } };
    QSet<quint32> seen;
    while (!stack.isEmpty()) {
        const Pending at = stack.takeLast();
        const std::optional<quint32> flags = dwordAt(o.tocidx, qint64(at.offset) + 4);
        const std::optional<quint32> value = dwordAt(o.tocidx, qint64(at.offset) + 8);
        const std::optional<quint32> next = dwordAt(o.tocidx, qint64(at.offset) + 16);
        if (!flags || !value || !next || seen.contains(at.offset))
            break;
        seen.insert(at.offset);
        BinaryTocEntry entry;
        entry.depth = at.depth;
        if (*flags & kHasTopic) {
            const CompiledTopic topic = compiledTopic(o, *value, charset);
            entry.title = topic.title;
            entry.local = topic.local;
        } else {
            entry.title = decoded(zeroTerminated(o.strings, *value), charset);
        }
        out.append(entry);
        // The sibling waits under the children, so that the walk stays in reading order.
        if (*next != 0)
            stack.append({ *next, at.depth });
        if (*flags & kHasChildren)
            if (const auto child = dwordAt(o.tocidx, qint64(at.offset) + 20); child && *child != 0)
                stack.append({ *child, at.depth + 1 });
    }
    return out;
}

} // namespace vorundel
