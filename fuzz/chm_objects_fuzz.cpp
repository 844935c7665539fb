// SPDX-License-Identifier: GPL-3.0-or-later
// The objects of a CHM file that the reader itself parses (chmlib runs in vorundel-chm, these run
// in the reader): #SYSTEM, the compiled table of contents and keyword index, a sitemap, a topic's
// text. The input is cut at "\n--\n" into #SYSTEM, #TOCIDX, #TOPICS, #URLTBL, #URLSTR, #STRINGS,
// the keyword B-tree, a sitemap and a topic.
#include "chmhelper/chmprotocol.h"
#include "helpcore/binaryindex.h"
#include "helpcore/binarytoc.h"
#include "helpcore/chmarchive.h"
#include "helpcore/sitemap.h"
#include "scratch.h"

using namespace vorundel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> parts = input.split('\n');
    QList<QByteArray> objects(1);
    for (const QByteArray& line : parts) {
        if (line == "--")
            objects.append(QByteArray());
        else
            objects.last() += (objects.last().isEmpty() ? QByteArray() : QByteArray("\n")) + line;
    }
    objects.resize(9);

    const SystemFacts facts = parseSystemObject(objects[0]);
    FUZZ_CHECK(facts.contentsFile.isEmpty() || facts.contentsFile.startsWith(u'/'));
    FUZZ_CHECK(facts.defaultTopic.isEmpty() || facts.defaultTopic.startsWith(u'/'));

    const BinaryTocObjects toc { objects[1], objects[2], objects[3], objects[4], objects[5] };
    for (const QByteArray& charset : { QByteArray("windows-1252"), QByteArray("Big5"), facts.charset }) {
        for (const BinaryTocEntry& e : parseBinaryToc(toc, charset))
            FUZZ_CHECK(e.depth >= 0);
        for (const BinaryIndexEntry& e : parseBinaryIndex(objects[6], toc, charset))
            FUZZ_CHECK(e.depth >= 0);
    }

    const QString sitemap = decodeHelpText(objects[7], facts.charset);
    for (const SitemapEntry& e : parseSitemap(sitemap))
        FUZZ_CHECK(e.depth >= 0);
    (void)decodeHelpText(objects[8], facts.charset);

    // What a helper answers is read by the reader too: a listing in any shape.
    for (const QByteArray& path : chmprotocol::listedPaths(input))
        FUZZ_CHECK(path.size() <= input.size());
    return 0;
}
