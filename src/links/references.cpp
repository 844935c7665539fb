// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/references.h"

namespace vorundel {

namespace {

constexpr std::u16string_view kMarker = u"\uFF08\u5927\u6B63"; // （大正

// A place beyond the end holds no character, so it is never a digit or a column letter.
char16_t at(std::u16string_view text, std::size_t i)
{
    return i < text.size() ? text[i] : u'\0';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::vector<CanonReference> ScanReferences(std::u16string_view text)
{
    std::vector<CanonReference> found;
    for (;;) {
        const std::size_t p = text.find(kMarker); // 0-based place of "（"
        if (p == std::u16string_view::npos)
            break;
        // The volume and its separator ("25，") are not read; the page starts at the fourth character.
        std::size_t i = p + 6;
        if (isDigit(at(text, i))) {
            int page = at(text, i) - u'0';
            ++i;
            for (int more = 0; more < 2 && isDigit(at(text, i)); ++more, ++i)
                page = page * 10 + (at(text, i) - u'0');
            const char16_t c = at(text, i);
            // Anything but a, b or c has no column; such a reference would link to a made-up topic.
            if (c >= u'a' && c <= u'c')
                found.push_back({ page, c - u'a' + 1 });
        }
        // Go on right after the marker, reading at most 1024 characters as the loop always has.
        text = text.substr(p + 3, 1024);
    }
    return found;
}

CanonReference referenceFromTag(std::int32_t tag)
{
    const auto bits = static_cast<std::uint32_t>(tag);
    return { static_cast<int>(bits >> 2), static_cast<int>(bits & 3u) };
}

} // namespace vorundel
