// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled table of contents (#TOCIDX with #TOPICS, #URLTBL, #URLSTR, #STRINGS) of a help file.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vorundel {

struct BinaryTocObjects {
    QByteArray tocidx, topics, urltbl, urlstr, strings;
};

class ChmArchive;
// The objects of the archive, each empty where it has none.
BinaryTocObjects readCompiledObjects(const ChmArchive& archive);

// Topic number n of #TOPICS: its title and its page ("a.htm#x"), each empty where the file has none.
struct CompiledTopic {
    QString title;
    QString local;
};
CompiledTopic compiledTopic(const BinaryTocObjects& objects, quint32 n, const QByteArray& charset);

// A little-endian DWORD of bytes at `at`, or nothing when it lies outside them.
std::optional<quint32> dwordAt(const QByteArray& bytes, qint64 at);

struct BinaryTocEntry {
    QString title;
    QString local; // "a.htm#x" as compiled, empty for a heading without a page
    int depth = 0;
};

// The entries in reading order. Offsets that point outside their object, and loops among the
// entries, end the walk there: a damaged file gives the entries before the damage.
QList<BinaryTocEntry> parseBinaryToc(const BinaryTocObjects& objects, const QByteArray& charset);

} // namespace vorundel
