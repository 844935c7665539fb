// SPDX-License-Identifier: GPL-3.0-or-later
// Any UTF-16 text as a note title: scan it for canon references and decode their link tags.
#include "links/references.h"
#include "scratch.h"

using namespace vorundel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string title = fuzz::utf16Units(data, size);
    const std::vector<CanonReference> refs = ScanReferences(title);

    std::size_t markers = 0;
    for (std::size_t at = title.find(u"（大正"); at != std::u16string::npos; at = title.find(u"（大正", at + 1))
        ++markers;
    FUZZ_CHECK(refs.size() <= markers);
    for (const CanonReference& r : refs) {
        FUZZ_CHECK(r.page >= 0 && r.page <= 999); // at most three digits
        FUZZ_CHECK(r.column >= 1 && r.column <= 3);
        FUZZ_CHECK(referenceFromTag(r.tag()) == r);
    }
    return 0;
}
