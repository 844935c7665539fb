// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged copies of a CHM file made from a seed, and the reading the help window does with one:
// shared by the mutation tool and its short table in the tests.
#pragma once
#include "helpcore/chmarchive.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"

#include <QByteArray>

#include <random>

namespace vorundel::chmmutants {

// Mutant number n of a file: one, two or four bytes in a row (n % 3) set to other values, at a
// place drawn from (seed, n). The same seed and n give the same mutant on every machine.
inline QByteArray mutant(const QByteArray& original, quint64 seed, quint64 n)
{
    static constexpr int kWidths[] = { 1, 2, 4 };
    const int width = kWidths[n % 3];
    QByteArray bytes = original;
    if (bytes.size() < width)
        return bytes;
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + n);
    const auto at = qsizetype(random() % quint64(bytes.size() - width + 1));
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(quint8(bytes[at + i]) ^ quint8(1 + random() % 255)); // never the same byte
    return bytes;
}

struct Reading {
    bool opened = false;
    int objects = 0; // objects listed
    int read = 0; // of them, and of the contents' and index's topics, those read whole
    int failed = 0; // those the archive could not give
    int helperEnds = 0; // times chmlib's helper ended on the file and was started again
};

// What the help window does with a file: open it, build its contents and keyword index, and read
// every object it lists and every topic the contents and index name.
inline Reading readLikeTheWindow(const QString& chmPath)
{
    Reading r;
    const ChmArchive archive(chmPath);
    r.opened = archive.isOpen();
    if (!r.opened)
        return r;
    (void)archive.title();
    QStringList topics = archive.paths();
    r.objects = int(topics.size());
    const HelpContents contents = HelpContents::fromArchive(archive);
    for (const ContentsEntry& e : contents.entries())
        topics.append(e.topic.path);
    const KeywordIndex index = KeywordIndex::fromArchive(archive);
    for (const IndexEntry& e : index.entries())
        for (const IndexEntry::Target& t : e.targets)
            topics.append(t.topic.path);
    topics.append(archive.defaultTopic());
    topics.removeDuplicates();
    for (const QString& path : topics) {
        if (path.isEmpty())
            continue;
        if (archive.read(path))
            ++r.read;
        else
            ++r.failed;
    }
    r.helperEnds = archive.helperRestarts();
    return r;
}

} // namespace vorundel::chmmutants
