// The system's narrow code page: on Linux the locale's character set, converted with iconv.
#pragma once
#include <string>
#include <string_view>

namespace vorundel {

// Decodes narrow text of the locale's character set; bytes that do not decode become U+FFFD.
std::u16string decodeNarrow(std::string_view bytes);

// Encodes wide text into the locale's character set; characters it cannot hold become "?".
std::string encodeNarrow(std::u16string_view text);

// The locale's character set name (nl_langinfo(CODESET) after setlocale(LC_ALL, "")).
const char* narrowCodeset();

} // namespace vorundel
