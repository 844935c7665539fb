// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled keyword index ($WWKeywordLinks/BTree) of a help file.
#include "helpcore/binaryindex.h"

#include <QSet>

namespace vorundel {

namespace {

// The tree: a 76-byte header (";)" signature, WORD flags, WORD block size), then blocks. A leaf
// block: WORD free bytes at its end, WORD entries, DWORD previous and DWORD next leaf (-1 none),
// then its entries: the keyword (UTF-16, NUL-ended), WORD see-also flag, WORD depth, DWORD where
// the sub-keyword starts in it, DWORD, DWORD topic count n, then either the see-also keyword
// (UTF-16, NUL-ended) or n DWORD topic numbers, and two DWORDs.
constexpr qint64 kHeader = 0x4C;
constexpr qint64 kLeafHeader = 12;

std::optional<quint16> wordAt(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 2 > b.size())
        return std::nullopt;
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// A NUL-ended UTF-16 string at *at, which moves past it; nothing when it does not end inside `end`.
std::optional<QString> utf16At(const QByteArray& b, qint64& at, qint64 end)
{
    QString s;
    for (;;) {
        const std::optional<quint16> c = at + 2 <= end ? wordAt(b, at) : std::nullopt;
        if (!c)
            return std::nullopt;
        at += 2;
        if (*c == 0)
            return s;
        s += QChar(*c);
    }
}

} // namespace

QList<BinaryIndexEntry> parseBinaryIndex(const QByteArray& tree, const BinaryTocObjects& o, const QByteArray& charset)
{
    QList<BinaryIndexEntry> out;
    if (tree.size() < kHeader || tree[0] != ';' || tree[1] != ')')
        return out;
    const qint64 blockSize = wordAt(tree, 4).value_or(0);
    if (blockSize < kLeafHeader)
        return out;
    QSet<quint32> seen;
    for (quint32 block = 0; block != 0xFFFFFFFFu && !seen.contains(block);) {
        seen.insert(block);
        const qint64 start = kHeader + qint64(block) * blockSize;
        const qint64 end = start + blockSize;
        const std::optional<quint16> count = wordAt(tree, start + 2);
        const std::optional<quint32> next = dwordAt(tree, start + 8);
        if (!count || !next || end > tree.size())
            break;
        qint64 at = start + kLeafHeader;
        for (int i = 0; i < *count; ++i) {
            std::optional<QString> keyword = utf16At(tree, at, end);
            const std::optional<quint16> seeAlso = wordAt(tree, at);
            const std::optional<quint16> depth = wordAt(tree, at + 2);
            const std::optional<quint32> subStart = dwordAt(tree, at + 4);
            const std::optional<quint32> topics = dwordAt(tree, at + 12);
            if (!keyword || !seeAlso || !depth || !subStart || !topics || at + 16 > end)
                return out;
            at += 16;
            BinaryIndexEntry entry;
            entry.depth = *depth;
            entry.keyword = *depth > 0 && *subStart > 0 && *subStart < quint32(keyword->size())
                ? keyword->mid(*subStart).trimmed()
                : *keyword;
            if (entry.keyword.startsWith(QLatin1Char(',')))
                entry.keyword = entry.keyword.mid(1).trimmed();
            if (*seeAlso != 0) {
                const std::optional<QString> other = utf16At(tree, at, end);
                if (!other)
                    return out;
                entry.seeAlso = *other;
            } else {
                if (qint64(*topics) * 4 > end - at)
                    return out;
                for (quint32 t = 0; t < *topics; ++t, at += 4)
                    entry.targets.append(compiledTopic(o, *dwordAt(tree, at), charset));
            }
            at += 8;
            out.append(entry);
        }
        block = *next;
    }
    return out;
}

} // namespace vorundel
