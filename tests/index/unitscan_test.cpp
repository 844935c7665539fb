// SPDX-License-Identifier: GPL-3.0-or-later
// The eight-units-at-a-time scans against plain loops: every kind of unit at every place in
// texts long enough to cross several chunks, including the scalar tail.
#include "index/unitscan.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace vorundel;

namespace {

bool endsLine(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\0';
}

} // namespace

TEST(UnitScan, FindsEachBreakAndUnitAtEveryPlace)
{
    // Units that look alike to a careless mask: the high byte 0x20 of U+2028, 0x0D00, "=" in the high byte.
    for (const char16_t mark : { u'\r', u'\n', u'\u2028', u'\0', u'=', char16_t(0x0D00), char16_t(0x3D00) }) {
        for (std::size_t length : { 0u, 1u, 7u, 8u, 9u, 16u, 23u, 40u }) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::u16string text(length, u'之');
                if (at < length)
                    text[at] = mark;
                const char16_t* b = text.data();
                const char16_t* e = b + text.size();
                std::size_t breakAt = 0;
                while (breakAt < length && !endsLine(text[breakAt]))
                    ++breakAt;
                const std::size_t eqAt = text.find(u'=') == std::u16string::npos ? length : text.find(u'=');
                SCOPED_TRACE(testing::Message() << "mark " << int(mark) << " length " << length << " at " << at);
                EXPECT_EQ(std::size_t(unitscan::findLineBreak(b, e) - b), breakAt);
                EXPECT_EQ(std::size_t(unitscan::findUnit(b, e, u'=') - b), eqAt);
            }
        }
    }
}

TEST(UnitScan, ContainsIsFindCodeUnitByCodeUnit)
{
    const std::u16string text = u"處三者答百法八六支間般間義昧便義名布八根出受之生萬龍樹菩薩";
    struct Case {
        std::u16string needle;
        bool found;
    } cases[] = {
        { u"處", true }, // first unit
        { u"薩", true }, // last unit
        { u"龍樹菩薩", true }, // ends the text exactly
        { u"龍樹菩薩之", false }, // runs past the end
        { u"間義", true }, // second occurrence of its first unit
        { u"間般間義昧便義名布八根出受之生萬龍", true }, // longer than a chunk
        { u"八六支間般X", false }, { u"", true }, { text + u"處", false }, // longer than the text
    };
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(unitscan::contains(text, cases[k].needle), cases[k].found) << "case " << k;
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(unitscan::contains(std::u16string_view(text).substr(cut), u"之生"), cut <= text.find(u"之生"))
            << "from " << cut;
}
