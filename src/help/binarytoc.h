// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled table of contents (#TOCIDX with #TOPICS, #URLTBL, #URLSTR, #STRINGS) of a help file.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace vorundel {

struct BinaryTocObjects {
    QByteArray tocidx, topics, urltbl, urlstr, strings;
};

struct BinaryTocEntry {
    QString title;
    QString local; // "a.htm#x" as compiled, empty for a heading without a page
    int depth = 0;
};

// The entries in reading order. Offsets that point outside their object, and loops among the
// entries, end the walk there: a damaged file gives the entries before the damage.
QList<BinaryTocEntry> parseBinaryToc(const BinaryTocObjects& objects, const QByteArray& charset);

} // namespace vorundel
