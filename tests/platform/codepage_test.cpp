// SPDX-License-Identifier: GPL-3.0-or-later
// The narrow code page: the locale's character set (UTF-8 here), named character sets through iconv.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace vorundel;

namespace {

// The code page is read from the locale once; make it UTF-8 before any test runs.
const bool kUtf8Locale = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}();

std::u16string utf8(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    out.resize(decodeUtf8(bytes, out.data()));
    return out;
}

} // namespace

TEST(CodePage, TheLocaleIsUtf8)
{
    EXPECT_TRUE(kUtf8Locale);
    EXPECT_STREQ(narrowCodeset(), "UTF-8");
    EXPECT_TRUE(narrowIsUtf8());
}

TEST(CodePage, Utf8Table)
{
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        { "", u"" },
        { "plain ascii, longer than eight bytes", u"plain ascii, longer than eight bytes" },
        { std::string("a\0b", 3), std::u16string(u"a\0b", 3) },
        { "\xC3\xA9", u"é" },
        { "\xE4\xB8\xAD\xE6\x96\x87", u"中文" },
        { "\xF0\x9F\x98\x80", u"\U0001F600" },
        { "\xF4\x8F\xBF\xBF", u"\U0010FFFF" },
        { "\xEF\xBB\xBF", u"\uFEFF" },
        // Ill-formed: one U+FFFD per maximal subpart.
        { "a\xFF"
          "b",
            u"a\uFFFDb" },
        { "\x80", u"\uFFFD" },
        { "\xC0\x80", u"\uFFFD\uFFFD" }, // overlong lead
        { "\xC1\xBF", u"\uFFFD\uFFFD" },
        { "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD" }, // overlong three-byte
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" }, // an encoded surrogate
        { "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // beyond U+10FFFF
        { "\xF5\x80", u"\uFFFD\uFFFD" },
        { "\xE4\xB8", u"\uFFFD" }, // cut off at the end
        { "\xE4\xB8"
          "a",
            u"\uFFFDa" },
        { "\xF0\x9F\x98", u"\uFFFD" },
        { "\xF0\x9F\x98"
          "\xE4\xB8\xAD",
            u"\uFFFD中" },
        { "\xC3", u"\uFFFD" },
        { "1234567\xFF"
          "12345678\xFE",
            u"1234567\uFFFD12345678\uFFFD" }, // around the eight-byte runs
        { "12345678\xC3\xA9"
          "12345678",
            u"12345678é12345678" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8(c.bytes), c.text);
        EXPECT_EQ(decodeNarrow(c.bytes), c.text) << "the locale's decoding is UTF-8's";
    }
}

TEST(CodePage, EncodeUtf8)
{
    EXPECT_EQ(encodeNarrow(u"a中\U0001F600"), "a\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(encodeNarrow(u"a\xD800"
                           "b"),
        "a?b"); // a lone surrogate cannot be held
    EXPECT_EQ(encodeNarrow(u"\xDC00"), "?");
    EXPECT_EQ(encodeNarrow(u""), "");
    const std::u16string all = u"x=p1.jpg|350|1200| 注 \u00E9";
    EXPECT_EQ(decodeNarrow(encodeNarrow(all)), all);
}

TEST(CodePage, NamedCharacterSets)
{
    EXPECT_EQ(decodeNarrow("caf\xE9", "ISO-8859-1"), u"café");
    EXPECT_EQ(encodeNarrow(u"café中", "ISO-8859-1"), "caf\xE9?");
    EXPECT_EQ(encodeNarrow(u"a\U0001F600b", "ISO-8859-1"), "a?b") << "one ? for a pair";

    // Big5: a double-byte code page of Chinese Windows.
    EXPECT_EQ(decodeNarrow("\xA4\xA4\xA4\xE5", "BIG5"), u"中文");
    EXPECT_EQ(encodeNarrow(u"中文", "BIG5"), "\xA4\xA4\xA4\xE5");
    EXPECT_EQ(decodeNarrow("a\xFF"
                           "b",
                  "BIG5"),
        u"a\uFFFDb");
    EXPECT_EQ(decodeNarrow("a\xA4", "BIG5"), u"a\uFFFD") << "a character cut off at the end";
    EXPECT_EQ(encodeNarrow(u"中\U0001F600", "BIG5"), "\xA4\xA4?");

    // A long text with bad bytes throughout decodes whole, nothing cut.
    std::string bytes;
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        bytes += "\xA4\xA4"
                 "x\xFF";
        text += u"中x\uFFFD";
    }
    EXPECT_EQ(decodeNarrow(bytes, "BIG5"), text);
    EXPECT_EQ(decodeNarrow(encodeNarrow(u"中文 text", "BIG5"), "BIG5"), u"中文 text");
}

TEST(CodePage, AsciiAndUnknownCharacterSets)
{
    EXPECT_EQ(decodeNarrow("a\x80\xFF"
                           "b",
                  "ANSI_X3.4-1968"),
        u"a\uFFFD\uFFFDb");
    EXPECT_EQ(encodeNarrow(u"aé\U0001F600", "ANSI_X3.4-1968"), "a??");
    EXPECT_EQ(decodeNarrow("a\xE9", "NO-SUCH-CHARSET"), u"a\uFFFD");
    EXPECT_EQ(encodeNarrow(u"aé", "NO-SUCH-CHARSET"), "a?");
    EXPECT_EQ(decodeNarrow("\xC3\xA9", "utf8"), u"é") << "names compare loosely";
}
