// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/references.h"

namespace vorundel {

// Repeated references are all kept, and the result holds no view into text.
std::vector<CanonReference> ScanReferences(std::u16string_view text)
{
    std::vector<CanonReference> found;
    forEachReference(text, [&](const CanonReference& r) { found.push_back(r); });
    return found;
}

CanonReference referenceFromTag(std::int32_t tag)
{
    const auto bits = static_cast<std::uint32_t>(tag);
    // Tag 1029 gives page 257, column 1; tag 1028 gives column 0, which is none of a, b or c.
    return { static_cast<int>(bits >> 2), static_cast<int>(bits & 3u) };
}

} // namespace vorundel
