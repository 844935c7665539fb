// SPDX-License-Identifier: GPL-3.0-or-later
#include "outline.h"

namespace demo {

// Serialises the entries, headings included, into the bytes of data.txt, one line per entry; it
// reads the spots, so the layout must have run before.
QString indexLine(const Entry& e)
{
    QString line(e.level, QChar('\t'));
    line += e.title;
    if (e.heading)
        return line;
    line += QChar('=') + e.image;
    if (e.hasSpot)
        line += QStringLiteral("|%1|%2|").arg(e.spot.x()).arg(e.spot.y());
    return line;
}

QByteArray indexFileBytes(const Collection& c)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const Entry& e : c.entries) {
        const QString line = indexLine(e) + QStringLiteral("\r\n");
        for (QChar ch : line) {
            // Low byte first: 大 (U+5927) becomes 27 59.
            bytes.append(char(ch.unicode() & 0xFF));
            bytes.append(char(ch.unicode() >> 8));
        }
    }
    return bytes;
}

} // namespace demo
