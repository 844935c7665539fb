// SPDX-License-Identifier: GPL-3.0-or-later
// Reading canon references out of note titles, and decoding the link tags they give.
#include "links/references.h"

#include <gtest/gtest.h>

#include <string>

using vorundel::CanonReference;
using vorundel::referenceFromTag;
using vorundel::ScanReferences;

namespace {

struct ScanCase {
    const char* name;
    std::u16string title;
    std::vector<CanonReference> expected;
};

class ScanReferencesTable : public ::testing::TestWithParam<ScanCase> { };

TEST_P(ScanReferencesTable, FindsWellFormedReferencesInTextOrder)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(ScanReferences(c.title), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, ScanReferencesTable,
    ::testing::Values(ScanCase { "NoReference", u"論空義（無出處）", {} },
        ScanCase { "TwoReferences", u"初品（大正25，57a）乃至（大正25，102c）", { { 57, 1 }, { 102, 3 } } },
        ScanCase { "OneDigitPage", u"（大正25，7b）", { { 7, 2 } } },
        ScanCase { "ThreeDigitPage", u"說（大正25，756c）", { { 756, 3 } } },
        ScanCase { "NotADigitAfterMarker", u"（大正25，x7a）", {} }, ScanCase { "NoColumn", u"（大正25，57）", {} },
        ScanCase { "ColumnBeyondC", u"（大正25，57d）", {} }, ScanCase { "MarkerAtEnd", u"末（大正", {} },
        ScanCase { "TextEndsInsidePage", u"（大正25，5", {} },
        // A fourth digit is the column character, and no column letter.
        ScanCase { "FourDigits", u"（大正25，1234a）", {} },
        // A skipped reference neither stops the scan nor lends its column to the next one.
        ScanCase { "MalformedThenGood", u"（大正25，57）與（大正25，8c）", { { 8, 3 } } },
        ScanCase { "GoodThenMalformed", u"（大正25，57b）與（大正25，9）", { { 57, 2 } } },
        // The places after the marker are fixed: a marker inside the skipped volume digits is found next.
        ScanCase { "MarkerRightAfterMarker", u"（大正（大正25，3a）", { { 3, 1 } } }),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ScanReferences, TagsArePageTimesFourPlusColumn)
{
    const auto refs = ScanReferences(u"（大正25，57a）（大正25，102c）（大正25，7b）");
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].tag(), 229);
    EXPECT_EQ(refs[1].tag(), 411);
    EXPECT_EQ(refs[2].tag(), 30);
    EXPECT_EQ(refs[1].columnLetter(), u'c');
}

TEST(ScanReferences, ReadsOnlyTheNext1024CharactersAfterEachMarker)
{
    // The loop keeps at most 1024 characters after a marker, so a reference further on is cut off.
    const std::u16string gap(1100, u'空');
    EXPECT_TRUE(ScanReferences(u"（大正" + gap + u"（大正25，57a）").empty());
    const std::u16string nearGap(1000, u'空');
    EXPECT_EQ(ScanReferences(u"（大正" + nearGap + u"（大正25，57a）"), (std::vector<CanonReference> { { 57, 1 } }));
}

TEST(ReferenceFromTag, DecodesPageAndColumn)
{
    struct {
        std::int32_t tag;
        CanonReference expected;
    } const cases[] = {
        { 229, { 57, 1 } },
        { 411, { 102, 3 } },
        { 30, { 7, 2 } },
        { 0, { 0, 0 } },
        // The page is an unsigned shift: a negative tag gives a large page, never a negative one.
        { -1, { 0x3FFFFFFF, 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(referenceFromTag(c.tag), c.expected) << "tag " << c.tag;
    for (const auto& ref : ScanReferences(u"（大正25，57a）（大正25，999c）（大正25，1b）"))
        EXPECT_EQ(referenceFromTag(ref.tag()), ref);
}

} // namespace
