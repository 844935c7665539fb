// SPDX-License-Identifier: GPL-3.0-or-later
// The notes citing a canon place, gathered from an outline's titles, and help topics read back as
// canon places.
#include "index/outline.h"
#include "links/citationindex.h"
#include "links/documentcommand.h"
#include "links/references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorundel;

namespace {

// Node: text, and whether it is a note (node data its record) or a heading (-1).
struct Node {
    int depth;
    std::u16string text;
    bool note = true;
};

Outline outlineOf(const std::vector<Node>& list)
{
    Outline tree;
    int record = 0;
    for (const Node& n : list) {
        tree.append(n.depth, n.text);
        tree.setData(tree.count() - 1, n.note ? record++ : -1);
    }
    return tree;
}

// 0 卷一 (a heading citing 57a itself: not a note)
// 1   note on 57a and 102c
// 2   note on 57b
// 3   note on 57a, cited twice
// 4   note on 7b
// 5   note without references
// 6   note on 57c and 57a
// 7   note on 57 without a column, on 57d
const std::vector<Node> kOutline = {
    { 0, u"卷一（大正25，57a）", false },
    { 1, u"初品（大正25，57a）乃至（大正25，102c）" },
    { 1, u"釋（大正25，57b）" },
    { 1, u"（大正25，57a）又（大正25，57a）" },
    { 1, u"一字頁（大正25，7b）" },
    { 1, u"無出處" },
    { 1, u"（大正25，57c）與（大正25，57a）" },
    { 1, u"（大正25，57）（大正25，57d）" },
};

struct LookupCase {
    const char* name;
    int page, column;
    std::vector<std::int32_t> exact, others;
};

class CitationLookup : public ::testing::TestWithParam<LookupCase> { };

TEST_P(CitationLookup, ListsTheNotesOfTheColumnThenThoseOfItsOtherColumns)
{
    const LookupCase& c = GetParam();
    const CitationIndex index = CitationIndex::gather(outlineOf(kOutline));
    const std::span<const std::int32_t> exact = index.citing(c.page, c.column);
    EXPECT_EQ(std::vector<std::int32_t>(exact.begin(), exact.end()), c.exact);
    EXPECT_EQ(index.citingOtherColumns(c.page, c.column), c.others);
}

INSTANTIATE_TEST_SUITE_P(Places, CitationLookup,
    ::testing::Values(LookupCase { "ExactColumnAndOthers", 57, 1, { 1, 3, 6 }, { 2 } },
        // Node 6 cites 57c and 57a: it is listed for 57b among the other columns once.
        LookupCase { "OtherColumnsMergedInOutlineOrder", 57, 2, { 2 }, { 1, 3, 6 } },
        LookupCase { "NoteCitingTwoPages", 102, 3, { 1 }, {} }, LookupCase { "OneDigitPage", 7, 2, { 4 }, {} },
        LookupCase { "PageNobodyCites", 58, 1, {}, {} }, LookupCase { "PageBeyondThreeDigits", 1057, 1, {}, {} },
        LookupCase { "ColumnZero", 57, 0, {}, {} }, LookupCase { "NegativePage", -1, 1, {}, {} }),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(CitationIndex, CountsEachNoteOncePerPlaceAndNoHeadings)
{
    // 57a: 1, 3, 6; 102c: 1; 57b: 2; 7b: 4; 57c: 6.
    EXPECT_EQ(CitationIndex::gather(outlineOf(kOutline)).citationCount(), 7u);
    EXPECT_EQ(CitationIndex().citationCount(), 0u);
    EXPECT_TRUE(CitationIndex().citing(57, 1).empty());
}

TEST(CitationIndex, FindsEveryReferenceTheLinkMenuFinds)
{
    // Whatever the link menu offers for a title, the index lists the title under.
    const Outline tree = outlineOf(kOutline);
    const CitationIndex index = CitationIndex::gather(tree);
    for (int i = 0; i < tree.count(); ++i) {
        if (tree.data(i) == -1)
            continue;
        for (const CanonReference& r : ScanReferences(tree.text(i))) {
            const auto list = index.citing(r.page, r.column);
            EXPECT_NE(std::find(list.begin(), list.end(), i), list.end()) << "node " << i;
        }
    }
}

struct TopicCase {
    const char* topic;
    std::optional<CanonReference> place;
};

class CanonTopicName : public ::testing::TestWithParam<TopicCase> { };

TEST_P(CanonTopicName, IsReadAsTheCommandWritesIt)
{
    EXPECT_EQ(canonPlaceOfTopic(QString::fromUtf8(GetParam().topic)), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(Topics, CanonTopicName,
    ::testing::Values(TopicCase { "T250057a.htm", CanonReference { 57, 1 } },
        TopicCase { "/T250102c.htm", CanonReference { 102, 3 } },
        TopicCase { "/t250007B.HTM#p2", CanonReference { 7, 2 } }, TopicCase { "T250057d.htm", std::nullopt },
        TopicCase { "T250057.htm", std::nullopt }, TopicCase { "T26057a.htm", std::nullopt },
        TopicCase { "T2500x7a.htm", std::nullopt }, TopicCase { "T250057a.html", std::nullopt },
        TopicCase { "index.htm", std::nullopt }, TopicCase { "/sub/T250057a.htm", std::nullopt },
        TopicCase { "", std::nullopt }));

TEST(CanonTopicName, RoundTripsEveryTagTheMenuMakes)
{
    for (const CanonReference r : { CanonReference { 0, 1 }, CanonReference { 57, 1 }, CanonReference { 999, 3 } })
        EXPECT_EQ(canonPlaceOfTopic(helpTopicCommand(QStringLiteral("x.chm"), r.tag()).topic), r);
}

} // namespace
