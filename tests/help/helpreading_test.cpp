// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a help file without a window: sitemaps, links, the contents walk, the index filter, search.
#include "helpbook.h"
#include "helpcore/binaryindex.h"
#include "helpcore/binarytoc.h"
#include "helpcore/chmarchive.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"
#include "helpcore/searchindex.h"
#include "helpcore/sitemap.h"
#include "helpcore/textfold.h"
#include "helpcore/topiclink.h"
#include "support/text.h"

#include <gtest/gtest.h>

using namespace vorundel;

namespace {

// Tests the help-file readers on input built in place, so that most need neither a window nor a
// file; the search index is built from a real CHM and its test is skipped without chmcmd. Sitemap
// tests wrap their params with object() and hand the HTML to the parser, the contents or the
// keyword index. The compiled forms are laid out byte by byte: TocBuilder writes the tables,
// keywordTree borrows its put(), and the keyword test resolves pages through the same topic
// tables. The last tests cover page text and folding, the latter against Qt's own normalisation.
QString object(const char* params)
{
    // The params are decoded as UTF-8, so a test may write names in any script. The object comes
    // without its list item: callers add the UL and LI that decide its depth.
    return QStringLiteral("<OBJECT type=\"text/sitemap\">%1</OBJECT>").arg(QString::fromUtf8(params));
}

// Depth counts levels that hold entries, not open lists. "deep" sits in the fourth open UL, but
// only A and A1 lie above it, so its depth is 2. Five closing tags then meet four open lists; the
// surplus one is ignored and B is back at depth 0.
TEST(Sitemap, NestingFollowsTheListsEvenWhenTagsAreLeftOpen)
{
    // Site properties are no entry; <LI> and </UL> left open or doubled as editors leave them.
    const QString html
        = QStringLiteral(
              "<HTML><BODY><object type=\"text/site properties\"><param name=\"Name\" value=\"x\"></object><UL><LI>")
        + object("<param name=\"Name\" value=\"A\"><param name=\"Local\" value=\"a.htm\">") + QStringLiteral("<UL><LI>")
        + object("<PARAM NAME=name VALUE=A1><PARAM NAME=local VALUE=a1.htm>") + QStringLiteral("<UL><UL><LI>")
        + object("<param name='Name' value='deep &amp; skipped &#x4E2D;&#25991;'>")
        + QStringLiteral("</UL></UL></UL></UL></UL><LI>") + object("<param name=\"Name\" value=\"B\">")
        + QStringLiteral("</BODY></HTML>");
    const QList<SitemapEntry> entries = parseSitemap(html);
    // Fatal, because the loop below indexes four entries. The site properties object must not make
    // a fifth.
    ASSERT_EQ(entries.size(), 4);
    const struct {
        const char* name;
        int depth;
        const char* local;
    } expected[] = { { "A", 0, "a.htm" }, { "A1", 1, "a1.htm" }, { "deep & skipped 中文", 2, "" }, { "B", 0, "" } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The third name checks a named, a hexadecimal and a decimal entity together: 25991 is
        // 0x6587, the second of the two Chinese characters.
        EXPECT_EQ(entries[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(entries[i].depth, expected[i].depth) << "a depth never skips a level";
        // An entry without a Local has no targets at all, so the first one may be read only after
        // the check.
        EXPECT_EQ(entries[i].targets.isEmpty() ? QString() : entries[i].targets[0].local,
            QString::fromUtf8(expected[i].local));
    }
}

// The first Name of an object is the keyword; each later Name titles the Local that follows it.
// "key" thus gets two targets, One on 1.htm and Two on 2.htm.
TEST(Sitemap, AnIndexKeywordCarriesEachTitleWithItsPage)
{
    const QList<SitemapEntry> entries = parseSitemap(QStringLiteral("<UL><LI>")
        + object("<param name=\"Name\" value=\"key\"><param name=\"Name\" value=\"One\"><param name=\"Local\" "
                 "value=\"1.htm\">"
                 "<param name=\"Name\" value=\"Two\"><param name=\"Local\" value=\"2.htm\">")
        + QStringLiteral("<LI>") + object("<param name=\"Name\" value=\"alone\"><param name=\"Local\" value=\"3.htm\">")
        + QStringLiteral("<LI>")
        + object("<param name=\"Name\" value=\"see\"><param name=\"See Also\" value=\"key\">"));
    ASSERT_EQ(entries.size(), 3);
    ASSERT_EQ(entries[0].targets.size(), 2);
    EXPECT_EQ(entries[0].targets[1].title, QStringLiteral("Two"));
    EXPECT_EQ(entries[0].targets[1].local, QStringLiteral("2.htm"));
    EXPECT_EQ(entries[1].targets[0].title, QStringLiteral("alone")) << "a page without its own title takes the keyword";
    // A See Also is kept as the text of the other keyword, not resolved to a page.
    EXPECT_EQ(entries[2].seeAlso, QStringLiteral("key"));
}

// The base is the folder of the page holding the link: "../img/p.htm" seen from "/sub/" becomes
// "/img/p.htm". After "::" the path counts from the root of the named archive, so the base "/sub/"
// leaves "/x.htm" as it is. A bare fragment gives an empty path.
TEST(TopicLinks, WhatEachFormOfLinkPointsAt)
{
    const struct {
        const char* link;
        const char* base;
        bool isTopic;
        const char* chm;
        const char* path;
        const char* fragment;
    } cases[] = {
        { "x.htm#a", "/", true, "", "/x.htm", "a" },
        { "../img/p.htm", "/sub/", true, "", "/img/p.htm", "" },
        { "page%201.html", "/", true, "", "/page 1.html", "" },
        { "#end", "/", true, "", "", "end" },
        { "ms-its:other.chm::/x.htm#a", "/sub/", true, "other.chm", "/x.htm", "a" },
        { "mk:@MSITStore:C:\\help\\Other.CHM::/sub/y.htm", "/", true, "Other.CHM", "/sub/y.htm", "" },
        { "its:t.chm::x.htm", "/", true, "t.chm", "/x.htm", "" },
        { "http://example.org/a.htm", "/", false, "", "", "" },
        { "javascript:void(0)", "/", false, "", "", "" },
        { "", "/", false, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::optional<TopicLink> link = parseTopicLink(QString::fromUtf8(c.link), QString::fromUtf8(c.base));
        ASSERT_EQ(link.has_value(), c.isTopic);
        // Web addresses, scripts and the empty link yield no value, so there is nothing to
        // dereference for them.
        if (!link)
            continue;
        // Of a full Windows path only the file name remains, in its written case:
        // "C:\help\Other.CHM" gives "Other.CHM". A link naming no archive leaves this empty.
        EXPECT_EQ(link->chmFile, QString::fromUtf8(c.chm));
        EXPECT_EQ(link->path, QString::fromUtf8(c.path));
        EXPECT_EQ(link->fragment, QString::fromUtf8(c.fragment));
    }
}

TEST(HelpContents, NextAndPreviousWalkThePagesInReadingOrder)
{
    // A heading without a page is passed over; a second entry on one page still counts as a step.
    const QString html = QStringLiteral("<UL><LI>") + object("<param name=Name value=Part>")
        + QStringLiteral("<UL><LI>") + object("<param name=Name value=One><param name=Local value=1.htm>")
        + QStringLiteral("<LI>") + object("<param name=Name value=Two><param name=Local value=2.htm>")
        + QStringLiteral("<LI>") + object("<param name=Name value=Two.b><param name=Local value=2.htm#b>")
        + QStringLiteral("</UL><LI>")
        + object("<param name=Name value=Web><param name=Local value=http://example.org/>") + QStringLiteral("<LI>")
        + object("<param name=Name value=Three><param name=Local value=sub/3.htm>");
    // The entries are numbered in reading order: 0 Part, 1 One, 2 Two, 3 Two.b, 4 Web, 5 Three.
    // The numbers below are these positions, and -1 stands for none.
    const HelpContents c = HelpContents::fromSitemap(html, QStringLiteral("/"), nullptr);
    ASSERT_EQ(c.entries().size(), 6);
    EXPECT_EQ(c.entries()[1].parent, 0);
    EXPECT_EQ(c.entries()[5].parent, -1);
    EXPECT_EQ(c.next(-1), 1) << "before any entry, Next goes to the first page";
    EXPECT_EQ(c.next(1), 2);
    EXPECT_EQ(c.next(2), 3);
    EXPECT_EQ(c.next(3), 5) << "a web address is no page of the book";
    EXPECT_EQ(c.next(5), -1);
    EXPECT_EQ(c.previous(5), 3);
    // Only Part comes before One, and it has no page to go back to.
    EXPECT_EQ(c.previous(1), -1);
    // Paths match without regard to case, and without a fragment the first entry on the page is
    // taken, 2 rather than 3.
    EXPECT_EQ(c.find(QStringLiteral("/2.HTM")), 2);
    EXPECT_EQ(c.find(QStringLiteral("/2.htm"), QStringLiteral("b")), 3);
    // An unknown fragment falls back to the first entry on its page instead of failing.
    EXPECT_EQ(c.find(QStringLiteral("/2.htm"), QStringLiteral("nowhere")), 2);
    EXPECT_EQ(c.find(QStringLiteral("/9.htm")), -1);
}

// A compiled table of contents: entries of 20 bytes (28 with a child), topics, URL rows, names.
struct TocBuilder {
    // The tables as the parser takes them. Copying a builder copies them too, so a test can damage
    // one copy and keep the sound one.
    BinaryTocObjects o;
    // Writes v with its low byte first, growing b with zeros when it is too short; bytes already
    // there are overwritten, which lets tests patch single fields. 0x100 becomes the bytes 00 01
    // 00 00.
    static void put(QByteArray& b, qsizetype at, quint32 v)
    {
        if (b.size() < at + 4)
            b.resize(at + 4, '\0');
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    // An entry at `at` showing topic t (title and page), its next sibling and first child.
    void entry(quint32 at, quint32 topic, quint32 next, quint32 child = 0)
    {
        // Bit 0x4 must go with the child offset at +20, which is written only when there is a
        // child. An offset of 0 means none.
        put(o.tocidx, at + 4, 0x8 | (child ? 0x4 : 0));
        put(o.tocidx, at + 8, topic);
        put(o.tocidx, at + 16, next);
        if (child)
            put(o.tocidx, at + 20, child);
        // Both offsets must be taken before the appends below, while the sizes still point at
        // where the new strings will begin.
        const quint32 title = quint32(o.strings.size()), name = quint32(o.urlstr.size());
        o.strings += QStringLiteral("T%1").arg(topic).toUtf8() + '\0';
        // The offset kept for this name points at the eight bytes before the text, not at the text
        // itself.
        o.urlstr += QByteArray(8, '\0') + QStringLiteral("p%1.htm").arg(topic).toUtf8() + '\0';
        // Topic rows are 16 bytes and URL rows 12. Topic 2 has its title offset at 36, its URL row
        // offset (24) at 40, and that row keeps the name offset at 32 of its table.
        put(o.topics, topic * 16 + 4, title);
        put(o.topics, topic * 16 + 8, topic * 12);
        put(o.urltbl, topic * 12 + 8, name);
    }
};

// The walk goes down to a child before moving on to the sibling, hence T0, T2, T1 although T1 was
// written second. Damaged links must end it without losing what was already read.
TEST(BinaryToc, WalksInReadingOrderAndStopsAtDamage)
{
    TocBuilder b;
    // The first word of the object holds the offset of the first entry.
    TocBuilder::put(b.o.tocidx, 0, 0x100);
    b.entry(0x100, 0, 0x200, 0x300); // T0 with child T2, then T1
    b.entry(0x200, 1, 0);
    b.entry(0x300, 2, 0);
    // Flattens the walk to "depth:title:page" items, so that one comparison covers order, nesting
    // and content.
    const auto shape = [](const QList<BinaryTocEntry>& entries) {
        QStringList s;
        for (const BinaryTocEntry& e : entries)
            s << QStringLiteral("%1:%2:%3").arg(e.depth).arg(e.title, e.local);
        return s.join(QLatin1Char(' '));
    };
    EXPECT_EQ(shape(parseBinaryToc(b.o, {})), QStringLiteral("0:T0:p0.htm 1:T2:p2.htm 0:T1:p1.htm"));

    TocBuilder loop = b; // T1's sibling is T0 again
    // Offset 16 of an entry is its next sibling. Without a check for entries already visited the
    // walk would circle here for ever.
    TocBuilder::put(loop.o.tocidx, 0x200 + 16, 0x100);
    EXPECT_EQ(shape(parseBinaryToc(loop.o, {})), QStringLiteral("0:T0:p0.htm 1:T2:p2.htm 0:T1:p1.htm"));

    TocBuilder outside = b; // the child lies beyond the object
    TocBuilder::put(outside.o.tocidx, 0x100 + 20, 0x7FFFFFF0);
    // T1 is missing as well, though T0 still names it as its sibling: a bad child offset ends the
    // whole walk, not just that branch.
    EXPECT_EQ(shape(parseBinaryToc(outside.o, {})), QStringLiteral("0:T0:p0.htm"));

    TocBuilder badTopic = b; // a topic number past #TOPICS: a heading with no title or page
    // Times the row size of 16 this number is 2^34, which wraps to 0 in 32 bits and would show the
    // title of topic 0. The entry must stay, empty.
    TocBuilder::put(badTopic.o.tocidx, 0x200 + 8, 0x40000000);
    EXPECT_EQ(shape(parseBinaryToc(badTopic.o, {})), QStringLiteral("0:T0:p0.htm 1:T2:p2.htm 0::"));

    EXPECT_TRUE(parseBinaryToc({}, {}).isEmpty());
}

// A compiled keyword index of one leaf block: "alpha" on topic 0, "beta" seeing also "alpha".
QByteArray keywordTree(quint32 nextBlock)
{
    // Takes one unit more than the string's length, the terminating zero, so "alpha" fills 12
    // bytes.
    const auto utf16
        = [](const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), (s.size() + 1) * 2); };
    QByteArray block(12, '\0');
    TocBuilder::put(block, 0, 2 << 16); // free bytes 0, two entries
    TocBuilder::put(block, 4, 0xFFFFFFFFu);
    TocBuilder::put(block, 8, nextBlock);
    QByteArray fields(16, '\0');
    // Offset 12 of the fields is the number of topics; the four bytes added after the fields are
    // the topic number, 0.
    TocBuilder::put(fields, 12, 1); // one topic
    block += utf16(QStringLiteral("alpha")) + fields + QByteArray(4, '\0') + QByteArray(8, '\0');
    // With this mark the text of the other keyword stands where the topic number stood.
    fields[0] = 2; // see also
    block += utf16(QStringLiteral("beta")) + fields + utf16(QStringLiteral("alpha")) + QByteArray(8, '\0');
    // The two entries take 40 and 46 bytes after the 12 of the block header, 98 in all; zeros fill
    // the block up to the size announced in the file header.
    block.resize(256, '\0');
    QByteArray header(0x4C, '\0');
    header[0] = ';';
    header[1] = ')';
    header[4] = char(0x00);
    header[5] = char(0x01); // blocks of 256 bytes
    return header + block;
}

TEST(BinaryIndex, ReadsKeywordsAndStopsAtDamage)
{
    TocBuilder topics;
    // Gives topic 0 its title and page p0.htm, which "alpha" is resolved to.
    topics.entry(0x100, 0, 0);
    // Writes "keyword:page", or "keyword->other" for an entry without targets.
    const auto shape = [&](const QByteArray& tree) {
        QStringList s;
        for (const BinaryIndexEntry& e : parseBinaryIndex(tree, topics.o, {}))
            s << e.keyword
                    + (e.targets.isEmpty() ? QStringLiteral("->") + e.seeAlso : QLatin1Char(':') + e.targets[0].local);
        return s.join(QLatin1Char(' '));
    };
    EXPECT_EQ(shape(keywordTree(0xFFFFFFFFu)), QStringLiteral("alpha:p0.htm beta->alpha"));
    EXPECT_EQ(shape(keywordTree(0)), QStringLiteral("alpha:p0.htm beta->alpha")) << "a block naming itself next";
    EXPECT_EQ(shape(keywordTree(7)), QStringLiteral("alpha:p0.htm beta->alpha")) << "a next block past the end";
    QByteArray cut = keywordTree(0xFFFFFFFFu);
    // Only 40 of the block's 256 bytes are left.
    EXPECT_EQ(shape(cut.left(0x4C + 40)), QString()) << "a block cut short is not read";
    // Skips the file header, the block header, the 12 bytes of "alpha" and 12 bytes of fields to
    // reach the low byte of the topic count. 127 topics of four bytes need 508 bytes, more than a
    // block has.
    cut[0x4C + 12 + 12 + 12] = char(0x7F); // "alpha" claims far more topics than the block holds
    // "beta" is gone too, since it would begin only after the topics of "alpha".
    EXPECT_EQ(shape(cut), QString());
    EXPECT_EQ(shape(QByteArray("not a tree")), QString());
}

// Keyword and filter are folded alike, so full-width, half-width and upper-case forms meet. A
// match may lie anywhere in the keyword: "canon" is found behind another word.
TEST(KeywordIndex, TheFilterMatchesFoldedAndWidthFreeKeywords)
{
    QString html = QStringLiteral("<UL>");
    for (const char* k : { "ＴＡＩＳＨＯ canon", "ｶﾉﾝ", "Ärger", "plain" })
        html += QStringLiteral("<LI>")
            + object(QStringLiteral("<param name=Name value=\"%1\"><param name=Local value=a.htm>")
                         .arg(QString::fromUtf8(k))
                         .toUtf8()
                         .constData());
    // The inner list opens after the last keyword, which makes "sub" a child of "plain", entry 4
    // under entry 3.
    html += QStringLiteral("<UL><LI>") + object("<param name=Name value=sub><param name=Local value=b.htm>")
        + QStringLiteral("</UL>");
    const KeywordIndex index = KeywordIndex::fromSitemap(html, QStringLiteral("/"), nullptr);
    ASSERT_EQ(index.entries().size(), 5);
    const struct {
        const char* filter;
        // Positions in entries(). A blank filter finds them all.
        QList<int> found;
    } cases[] = {
        { "taisho", { 0 } },
        { "ＣＡＮＯＮ", { 0 } },
        { "カノン", { 1 } },
        { "äRGER", { 2 } },
        { "plain", { 3, 4 } }, // a sub-keyword shows with its parent
        { "  ", { 0, 1, 2, 3, 4 } },
        { "nothing", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.matching(QString::fromUtf8(c.filter)), c.found) << c.filter;
}

TEST(SearchIndex, FindsTopicsHoldingEveryWord)
{
    if (!helpbook::chmcmdAvailable())
        GTEST_SKIP() << "chmcmd is not installed (Debian package fp-utils); no CHM can be built";
    // A failed build of the shared book must stop the test before its archive is opened.
    ASSERT_TRUE(helpbook::shared().error.isEmpty()) << helpbook::shared().error.toStdString();
    const ChmArchive chm(helpbook::shared().chm);
    std::atomic<bool> cancel { false };
    // Progress is stored flat, as done and total in turn; the last pair must be 4 and 4, one step
    // for each topic.
    QList<int> steps;
    const std::optional<SearchIndex> index = SearchIndex::build(
        chm, [&](int done, int total) { steps << done << total; }, cancel);
    ASSERT_TRUE(index.has_value());
    ASSERT_EQ(index->topics().size(), 4);
    EXPECT_EQ(steps.mid(steps.size() - 2), (QList<int> { 4, 4 }));
    // find() returns positions in topics(); they are turned into paths, which tell the pages
    // apart.
    const auto titlesOf = [&](const QString& query) {
        QStringList t;
        for (const int i : index->find(query))
            t << index->topics()[i].path;
        return t;
    };
    // The Big5 page is found like the UTF-8 ones.
    EXPECT_EQ(titlesOf(helpbook::kTopic102c.left(3)), QStringList { QStringLiteral("/T250102c.htm") });
    EXPECT_EQ(titlesOf(QStringLiteral("LINE 15")), QStringList { QStringLiteral("/long.htm") }) << "case-folded";
    // The words need not stand together, but one page must hold them all.
    EXPECT_EQ(titlesOf(helpbook::kFindWord + QStringLiteral(" middle")), QStringList { QStringLiteral("/long.htm") });
    EXPECT_TRUE(titlesOf(helpbook::kFindWord + QStringLiteral(" nowhere")).isEmpty()) << "every word must be there";
    EXPECT_TRUE(titlesOf(QStringLiteral("script")).isEmpty());
    // A blank query finds nothing here, unlike the blank filter of the keyword index.
    EXPECT_TRUE(titlesOf(QStringLiteral("   ")).isEmpty());
    QStringList linking = titlesOf(QStringLiteral("102c")); // link texts count, the <title> does not
    // Sorted so that the test does not depend on the order of the results.
    linking.sort();
    EXPECT_EQ(linking, (QStringList { QStringLiteral("/T250057a.htm"), QStringLiteral("/sub/appendix.htm") }));

    cancel = true;
    // Cancelling gives no index at all rather than a partial one.
    EXPECT_FALSE(SearchIndex::build(chm, {}, cancel).has_value());
}

TEST(SearchIndex, PageTextLeavesOutTagsScriptsAndStyles)
{
    QString title;
    // The no-break space and the blank lines between the paragraphs each come out as one space.
    // The "<p>" in the script's string must not end the script, and the title goes to its own
    // argument instead of the text.
    EXPECT_EQ(htmlToText(QStringLiteral("<html><head><title>T &amp; U</title><style>p{color:red}</style>"
                                        "<script>var x = '<p>';</script></head><body><!-- note -->"
                                        "<p>a&nbsp;b</p>\n\n<P>c&lt;d</P></body></html>"),
                  &title),
        QStringLiteral("a b c<d"));
    EXPECT_EQ(title, QStringLiteral("T & U"));
}

// Width and case fold together in one call; Chinese characters without such variants pass through
// unchanged.
TEST(TextFold, WidthAndCaseDoNotMatter)
{
    EXPECT_EQ(foldForMatch(QStringLiteral("ＡＢＣ１２３")), QStringLiteral("abc123"));
    EXPECT_EQ(foldForMatch(QStringLiteral("ｶﾀｶﾅ")), QStringLiteral("カタカナ"));
    EXPECT_EQ(foldForMatch(QStringLiteral("ПРИВЕТ")), QStringLiteral("привет"));
    EXPECT_EQ(foldForMatch(QStringLiteral("大正")), QStringLiteral("大正"));
}

struct PageTextCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* html;
    const char* text;
    const char* title;
};

class PageText : public ::testing::TestWithParam<PageTextCase> { };

TEST_P(PageText, IsWhatAReaderSees)
{
    QString title;
    // Each tag parts words: in "<script>a<b>c" the "<b>" leaves a space, giving "a c".
    EXPECT_EQ(htmlToText(QString::fromUtf8(GetParam().html), &title), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(title, QString::fromUtf8(GetParam().title));
}

// Spaces collapse after entities are decoded, or "a&#32;&#32;b" would keep two. An unclosed
// comment ends at the first ">", so "x<!-- y > z" keeps "z". A "<" followed by a space is plain
// text.
INSTANTIATE_TEST_SUITE_P(Pages, PageText,
    ::testing::Values(
        // Without its end tag a script hides nothing but its tag.
        PageTextCase { "UnclosedScript", "<script>a<b>c", "a c", "" },
        PageTextCase { "UnclosedComment", "x<!-- y > z", "x z", "" },
        PageTextCase { "LoneAngleBracket", "1 < 2", "1 < 2", "" },
        // <titles> is no title; the end tag may carry spaces; only the first title counts.
        PageTextCase {
            "TitleNamesOnlyTheTitle", "<titles>a</titles><TITLE>大正</title >b<title>c</title>", "a b", "大正" },
        PageTextCase { "EndTagInOtherCase", "<Style>p{}</STYLE>t", "t", "" },
        PageTextCase { "EntitiesMakingSpaces", "a&#32;&#32;b&nbsp;&nbsp;c&amp;", "a b c&", "" },
        PageTextCase { "IdeographicSpacesCollapse", "\u3000經\u3000\u3000論\n", "經 論", "" }),
    [](const ::testing::TestParamInfo<PageTextCase>& info) { return std::string(info.param.name); });

TEST(TextFold, EveryCharacterFoldsAsNormalisingAndCaseFoldingWould)
{
    // Each character alone, and before the marks that compose with what precedes them (acute, the
    // kana voicing mark, a Hangul final), in the middle of CJK text as pages have it.
    const auto reference = [](const QString& t) { return t.normalized(QString::NormalizationForm_KC).toCaseFolded(); };
    // Counts failing strings and ends the run after a few, so that a broken fold does not print
    // thousands of lines.
    int wrong = 0;
    for (char32_t c = 1; c <= 0xFFFF && wrong < 5; ++c) {
        // Surrogates are halves of a pair and no characters on their own.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString alone = QString(QChar(char16_t(c)));
        for (const QString& t : { alone, QStringLiteral("論") + alone + QStringLiteral("\u0301經"),
                 alone + QStringLiteral("\u3099"), alone + QStringLiteral("\u11A8A") }) {
            if (foldForMatch(t) != reference(t)) {
                ++wrong;
                ADD_FAILURE() << "U+" << std::hex << unsigned(c);
            }
        }
    }
    // The first syllable block is U+AC00 and the final U+11A8 adds 1, hence U+AC01.
    EXPECT_EQ(foldForMatch(QStringLiteral("\u1100\u1161\u11A8")), QStringLiteral("\uAC01")); // jamo compose
    EXPECT_EQ(foldForMatch(QString()), QString());
}

} // namespace
