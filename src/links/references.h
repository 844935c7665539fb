// SPDX-License-Identifier: GPL-3.0-or-later
// Canon references （大正25，57a） in a note title, read at the fixed places after the marker.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorundel {

struct CanonReference {
    int page = 0;
    int column = 0; // 1, 2, 3 for a, b, c
    std::int32_t tag() const { return page * 4 + column; }
    char16_t columnLetter() const { return static_cast<char16_t>(96 + column); }
    bool operator==(const CanonReference&) const = default;
};

// Every well-formed reference in text order. A reference whose fourth character after the marker
// is not a digit, or whose page digits are not followed by a, b or c, is skipped.
std::vector<CanonReference> ScanReferences(std::u16string_view text);

// Decoding a link tag: page = tag >> 2 (unsigned), column = tag & 3.
CanonReference referenceFromTag(std::int32_t tag);

} // namespace vorundel
