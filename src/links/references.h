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

// Calls found(reference) for every well-formed reference in text order. A reference whose fourth
// character after the marker is not a digit, or whose page digits are not followed by a, b or c, is
// skipped.
template <typename Found> void forEachReference(std::u16string_view text, Found&& found);

// Every well-formed reference in text order, as forEachReference finds them.
std::vector<CanonReference> ScanReferences(std::u16string_view text);

// Decoding a link tag: page = tag >> 2 (unsigned), column = tag & 3.
CanonReference referenceFromTag(std::int32_t tag);

namespace detail {

inline constexpr std::u16string_view kReferenceMarker = u"\uFF08\u5927\u6B63"; // （大正

// A place beyond the end holds no character, so it is never a digit or a column letter.
inline char16_t referenceCharAt(std::u16string_view text, std::size_t i)
{
    return i < text.size() ? text[i] : u'\0';
}

inline bool isReferenceDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace detail

template <typename Found> void forEachReference(std::u16string_view text, Found&& found)
{
    using detail::isReferenceDigit;
    using detail::referenceCharAt;
    for (;;) {
        const std::size_t p = text.find(detail::kReferenceMarker); // 0-based place of "（"
        if (p == std::u16string_view::npos)
            break;
        // The volume and its separator ("25，") are not read; the page starts at the fourth character.
        std::size_t i = p + 6;
        if (isReferenceDigit(referenceCharAt(text, i))) {
            int page = referenceCharAt(text, i) - u'0';
            ++i;
            for (int more = 0; more < 2 && isReferenceDigit(referenceCharAt(text, i)); ++more, ++i)
                page = page * 10 + (referenceCharAt(text, i) - u'0');
            const char16_t c = referenceCharAt(text, i);
            // Anything but a, b or c has no column; such a reference would link to a made-up topic.
            if (c >= u'a' && c <= u'c')
                found(CanonReference { page, c - u'a' + 1 });
        }
        // Go on right after the marker, reading at most 1024 characters as the loop always has.
        text = text.substr(p + 3, 1024);
    }
}

} // namespace vorundel
