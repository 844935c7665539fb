// SPDX-License-Identifier: GPL-3.0-or-later
// Large synthetic collections for the benchmarks, the same bytes from the same seed on every machine.
#pragma once
#include <cstdint>
#include <string>

namespace benchdata {

// An outline of `lines` lines as data.txt writes it (FF FE, TAB levels, CR LF): CJK titles of 10–40
// characters, one in five citing the canon, 5 % headings, depth up to 4, notes with spots.
// About 80 % of the titles hold kCommonCharacter; one in 2,000 holds kRarePhrase.
std::u16string makeOutline(int lines, std::uint64_t seed);
inline constexpr char16_t kCommonCharacter[] = u"之";
inline constexpr char16_t kRarePhrase[] = u"龍樹菩薩";

// A sheet as scanned: its size in pixels and how many pixels a 300 dpi pixel becomes.
struct ScanSize {
    int width, height, scale;
};
inline constexpr ScanSize kA4At300 { 2480, 3508, 1 };
inline constexpr ScanSize kA3At600 { 7016, 9921, 2 };

// JPEG quality 85: paper texture, noise and strokes of ink so it compresses like a scan; the
// texture keeps its size on paper at either resolution. Returns the JPEG bytes.
std::string makeScan(bool colour, std::uint64_t seed, ScanSize size = kA4At300);

// Writes bytes to path, making the folders on the way. Throws std::runtime_error.
void writeFile(const std::string& path, const void* data, std::size_t size);

} // namespace benchdata
