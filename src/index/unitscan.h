// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning UTF-16 text eight units at a time: line ends on load, "=" on split, the search text.
// A plain loop over char16_t is not vectorised by the compiler, and these scans are most of the
// load and of a search keystroke.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorundel::unitscan {

// The first unit in [p, end) that ends a line of the outline file (CR, LF, U+2028) or the text
// (NUL); end when there is none.
inline const char16_t* findLineBreak(const char16_t* p, const char16_t* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), ls = _mm_set1_epi16(0x2028);
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)),
            _mm_or_si128(_mm_cmpeq_epi16(v, ls), _mm_cmpeq_epi16(v, zero)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hit)))
            return p + std::countr_zero(mask) / 2;
    }
#endif
    for (; p != end; ++p)
        if (*p == u'\r' || *p == u'\n' || *p == u'\u2028' || *p == u'\0')
            return p;
    return end;
}

// The first c in [p, end); end when there is none.
inline const char16_t* findUnit(const char16_t* p, const char16_t* end, char16_t c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted))))
            return p + std::countr_zero(mask) / 2;
    }
#endif
    for (; p != end; ++p)
        if (*p == c)
            return p;
    return end;
}

// Whether needle occurs in text, code unit by code unit; an empty needle occurs everywhere.
inline bool contains(std::u16string_view text, std::u16string_view needle)
{
    if (needle.size() > text.size())
        return false;
    if (needle.empty())
        return true;
    const char16_t* p = text.data();
    const char16_t* const last = text.data() + (text.size() - needle.size()) + 1; // past the last start
    const std::size_t rest = (needle.size() - 1) * sizeof(char16_t);
    for (;;) {
        p = findUnit(p, last, needle[0]);
        if (p == last)
            return false;
        if (std::memcmp(p + 1, needle.data() + 1, rest) == 0)
            return true;
        ++p;
    }
}

} // namespace vorundel::unitscan
