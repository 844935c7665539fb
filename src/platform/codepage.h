// SPDX-License-Identifier: GPL-3.0-or-later
// The system's narrow code page: on Linux the locale's character set, converted with iconv.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vorundel {

// Decodes narrow text of the locale's character set; bytes that do not decode become U+FFFD.
std::u16string decodeNarrow(std::string_view bytes);

// Encodes wide text into the locale's character set; characters it cannot hold become "?".
std::string encodeNarrow(std::u16string_view text);

// The locale's character set name (nl_langinfo(CODESET) after setlocale(LC_ALL, "")).
const char* narrowCodeset();

// The same conversions with a named character set instead of the locale's (iconv names).
// When lossy is given, it is set to whether some byte did not decode (or the set is unknown).
std::u16string decodeNarrow(std::string_view bytes, const char* codeset, bool* lossy = nullptr);
std::string encodeNarrow(std::u16string_view text, const char* codeset);

// True when the locale's character set is UTF-8, so decodeUtf8 is the narrow decoding.
bool narrowIsUtf8();

// True when iconv knows the character set (or it is one we convert ourselves).
bool codesetKnown(const char* codeset);

// The code page of the Windows systems the collections come from (Big5 with Microsoft's
// extensions): narrow text that is not in the locale's character set is tried in it.
inline constexpr const char* kWindowsCodeset = "CP950";

// Decodes UTF-8 into out, which must hold bytes.size() units; returns the units written.
// Each maximal ill-formed subsequence (as Unicode recommends) becomes one U+FFFD; when lossy is
// given, it is set to whether there was one.
std::size_t decodeUtf8(std::string_view bytes, char16_t* out, bool* lossy = nullptr);

// The length of the well-formed UTF-8 sequence at the start of bytes; 0 when there is none.
std::size_t wellFormedUtf8Length(std::string_view bytes);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);

} // namespace vorundel
