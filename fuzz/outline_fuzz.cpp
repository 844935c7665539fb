// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as data.txt: load (all four encodings), split, join, write, and read the result back.
#include "index/outline.h"
#include "index/records.h"
#include "platform/error.h"
#include "scratch.h"

using namespace vorundel;
using vorundel::fuzz::scratchPath;

namespace {

// What the rest of the reader relies on: file order is pre-order, and the child index agrees.
void checkShape(const Outline& tree)
{
    for (int i = 0; i < tree.count(); ++i) {
        const int p = tree.parent(i);
        FUZZ_CHECK(i > 0 || tree.depth(i) == 0);
        FUZZ_CHECK(i == 0 || tree.depth(i) <= tree.depth(i - 1) + 1);
        FUZZ_CHECK(p < i);
        FUZZ_CHECK(p == -1 ? tree.depth(i) == 0 : tree.depth(p) == tree.depth(i) - 1);
        FUZZ_CHECK(tree.row(i) < tree.childCount(p));
        FUZZ_CHECK(tree.child(p, tree.row(i)) == i);
        FUZZ_CHECK(tree.next(i) == (i + 1 < tree.count() ? i + 1 : -1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = scratchPath("data.txt");
    fuzz::writeScratch(path, data, size);

    Outline tree;
    try {
        tree.LoadFromFile(path);
    } catch (const Error& e) {
        // A level error: the nodes before the bad line stay and must still be a sound tree.
        FUZZ_CHECK(e.message().startsWith(QLatin1String("Invalid level (")));
        FUZZ_CHECK(!tree.loadCompleted());
    }
    checkShape(tree);
    // Line ends and NUL end a node's text; none is ever part of it.
    for (int i = 0; i < tree.count(); ++i)
        FUZZ_CHECK(tree.text(i).find_first_of(std::u16string_view(u"\r\n\u2028\0", 4)) == std::u16string_view::npos);

    Records records;
    SplitRecords(tree, records);
    FUZZ_CHECK(records.size() == tree.count());
    for (int i = 0; i < tree.count(); ++i) {
        FUZZ_CHECK(tree.data(i) == i || tree.data(i) == -1);
        FUZZ_CHECK(records[i].size() <= kRecordLimit);
        FUZZ_CHECK(tree.text(i).find(u'=') == std::u16string_view::npos);
        const Tplaceholder place = ParseRecord(records[i]);
        FUZZ_CHECK(place.image.size() <= records[i].size());
    }
    JoinRecords(tree, records);

    // Whatever was read is written back as UTF-16LE with tabs, and reads back to the same tree.
    const std::string bytes = tree.serialize();
    FUZZ_CHECK(bytes.size() >= 2 && bytes.size() % 2 == 0);
    FUZZ_CHECK(static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE);
    fuzz::writeScratch(path, bytes.data(), bytes.size());
    Outline again;
    again.LoadFromFile(path);
    FUZZ_CHECK(again.loadCompleted());
    FUZZ_CHECK(again.count() == tree.count());
    FUZZ_CHECK(again.serialize() == bytes);
    return 0;
}
