// SPDX-License-Identifier: GPL-3.0-or-later
// Note records: splitting lines into display text and record, inheritance, parsing, joining, saving.
#include "index/records.h"
#include "index/testfiles.h"
#include "platform/error.h"
#include "platform/fileattributes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorundel;
using namespace vorundel::test;

namespace {

// Takes index text through its whole cycle, mostly on real temporary files: an Outline loads the
// lines, SplitRecords cuts a line at its first "=" into display text and record, JoinRecords puts
// the two back together, and SaveIndex writes the tree. Split holds the state these steps share, a
// tree and its Records, matched by node index. JoinRecords has to run before a save, because after
// a split the tree holds bare display texts. Separate tables check ParseRecord and FormatRecord,
// which turn one record into image, x and y and back.
struct Split {
    Outline tree;
    Records records;
};

// Loads text (UTF-8, no mark) from a real file and splits it.
void loadAndSplit(const TempFolder& dir, const std::string& text, Split& s)
{
    // The file stays in dir as data.txt, so a test can later save to the same path and compare the
    // bytes.
    s.tree.LoadFromFile(dir.write("data.txt", text));
    SplitRecords(s.tree, s.records);
}

std::vector<std::u16string> recordsOf(const Records& records)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < records.size(); ++i)
        out.emplace_back(records[i]);
    return out;
}

std::vector<std::u16string> textsOf(const Outline& tree)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < tree.count(); ++i)
        out.emplace_back(tree.text(i));
    return out;
}

// After SplitRecords the data value is the node's own index if its line had a "=", and -1 if it
// had none.
std::vector<int> dataOf(const Outline& tree)
{
    std::vector<int> out;
    for (int i = 0; i < tree.count(); ++i)
        out.push_back(tree.data(i));
    return out;
}

} // namespace

TEST(SplitRecords, IntroNoteHeadingNote)
{
    TempFolder dir;
    Split s;
    // Intro has no note before it, so its record is empty. Part B, node 2, has no "=" either and
    // takes the record of node 1, but its data stays -1, which is how an inherited record is told
    // from one of its own.
    loadAndSplit(dir, "Intro\r\nNote 1=p1.jpg|10|20|\r\nPart B\r\nNote 2=p2.jpg\r\n", s);
    EXPECT_EQ(dataOf(s.tree), (std::vector<int> { -1, 1, -1, 3 }));
    EXPECT_EQ(
        recordsOf(s.records), (std::vector<std::u16string> { u"", u"p1.jpg|10|20|", u"p1.jpg|10|20|", u"p2.jpg" }));
    EXPECT_EQ(textsOf(s.tree), (std::vector<std::u16string> { u"Intro", u"Note 1", u"Part B", u"Note 2" }));

    // Joining does not look at the data value: headings also get "=" and their record, even an
    // empty one, so "Intro" becomes "Intro=". That is why the reload below finds no -1 any more.
    JoinRecords(s.tree, s.records);
    EXPECT_EQ(textsOf(s.tree),
        (std::vector<std::u16string> {
            u"Intro=", u"Note 1=p1.jpg|10|20|", u"Part B=p1.jpg|10|20|", u"Note 2=p2.jpg" }));
    ASSERT_TRUE(SaveIndex(s.tree, dir.path("data.txt")));
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")),
        utf16le(u"Intro=\r\nNote 1=p1.jpg|10|20|\r\nPart B=p1.jpg|10|20|\r\nNote 2=p2.jpg\r\n", true));

    // From the next start on every node is a note.
    Split again;
    again.tree.LoadFromFile(dir.path("data.txt"));
    SplitRecords(again.tree, again.records);
    EXPECT_EQ(dataOf(again.tree), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(recordsOf(again.records), recordsOf(s.records));
}

TEST(SplitRecords, LineCases)
{
    struct Case {
        const char* line;
        std::u16string display;
        std::u16string record;
        int data;
    };
    // Only the first "=" splits, so "A=b=c" gives "A" and "b=c". Spaces on both sides are kept.
    // "Title=" and "Heading" both end with an empty record, and only the data value, 0 against -1,
    // tells them apart.
    const Case cases[] = {
        { "A=b=c", u"A", u"b=c", 0 },
        { "=x.jpg", u"", u"x.jpg", 0 },
        { "Title=", u"Title", u"", 0 },
        { "Heading", u"Heading", u"", -1 },
        { "", u"", u"", -1 },
        { "=", u"", u"", 0 },
        { "T \xE4\xB8\xAD=\xE6\xB3\xA8.jpg|1|2|", u"T 中", u"注.jpg|1|2|", 0 },
        { "a = b", u"a ", u" b", 0 },
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Split s;
        loadAndSplit(dir, c.line, s);
        // An empty file gives no node at all, so there is nothing to index and the other columns
        // of that row are not compared.
        if (!*c.line) {
            EXPECT_EQ(s.tree.count(), 0);
            continue;
        }
        ASSERT_EQ(s.tree.count(), 1);
        EXPECT_EQ(s.tree.text(0), c.display);
        EXPECT_EQ(s.records[0], c.record);
        EXPECT_EQ(s.tree.data(0), c.data);
    }
}

TEST(SplitRecords, HeadingsInheritTheRecordBeforeThem)
{
    TempFolder dir;
    Split s;
    // Inheritance follows line order and ignores depth: H2 and H3 take a.jpg from N1 although they
    // are nested. "N4=" is a note with an empty record, so it replaces a.jpg as the record to
    // inherit and H5 gets an empty one.
    loadAndSplit(dir, "H0\nN1=a.jpg\n\tH2\n\t\tH3\nN4=\nH5\nN6=b.jpg|1|1|\n", s);
    EXPECT_EQ(recordsOf(s.records),
        (std::vector<std::u16string> { u"", u"a.jpg", u"a.jpg", u"a.jpg", u"", u"", u"b.jpg|1|1|" }));
    // Nodes 1, 4 and 6 are notes and carry their own index; N4 counts although its record is
    // empty.
    EXPECT_EQ(dataOf(s.tree), (std::vector<int> { -1, 1, -1, -1, 4, -1, 6 }));
    // The inherited entries share the note's text.
    EXPECT_EQ(s.records[2].data(), s.records[1].data());
    EXPECT_EQ(s.records[3].data(), s.records[1].data());
    EXPECT_EQ(s.records.size(), s.tree.count());
}

TEST(SplitRecords, RecordsAreCutAt1024Characters)
{
    TempFolder dir;
    const std::string longRecord(1100, 'r');
    Split s;
    // The cut is made while splitting, so the heading inherits the 1024 characters that were kept,
    // not the 1100 that were read.
    loadAndSplit(dir, "N=" + longRecord + "\nH\n", s);
    EXPECT_EQ(s.records[0], std::u16string(1024, u'r'));
    EXPECT_EQ(s.records[1], std::u16string(1024, u'r'));
    // The last 76 characters are gone from the records, so a join and save writes the shortened
    // text for both nodes.
    JoinRecords(s.tree, s.records);
    s.tree.SaveToFile(dir.path("data.txt"));
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")),
        utf16le(u"N=" + std::u16string(1024, u'r') + u"\r\nH=" + std::u16string(1024, u'r') + u"\r\n", true));

    // Exactly 1024 stays whole.
    Split exact;
    loadAndSplit(dir, "N=" + std::string(1024, 'r'), exact);
    EXPECT_EQ(exact.records[0].size(), 1024u);
}

TEST(SplitRecords, TheCutDoesNotSplitASurrogatePair)
{
    TempFolder dir;
    // U+1F600 takes units 1023 and 1024 of the record: the lone high surrogate is dropped.
    const std::u16string record = std::u16string(1023, u'r') + u"\U0001F600" + u"tail";
    Split s;
    // Written as UTF-16 with a mark, not through the UTF-8 helper, so the surrogate units reach
    // the loader exactly as they are laid out here.
    s.tree.LoadFromFile(dir.write("data.txt", utf16le(u"N=" + record, true)));
    SplitRecords(s.tree, s.records);
    EXPECT_EQ(s.records[0], std::u16string(1023, u'r'));

    // A pair that ends at unit 1024 stays.
    const std::u16string fits = std::u16string(1022, u'r') + u"\U0001F600" + u"tail";
    // Here 1022 units plus the two of the pair make 1024, so the limit falls right after the low
    // surrogate. The same Split is used again: loading and splitting replace the old contents, so
    // index 0 is the new record.
    s.tree.LoadFromFile(dir.write("data.txt", utf16le(u"N=" + fits, true)));
    SplitRecords(s.tree, s.records);
    EXPECT_EQ(s.records[0], std::u16string(1022, u'r') + u"\U0001F600");
}

TEST(SplitRecords, WorksOnATreeBuiltInMemory)
{
    Outline tree;
    tree.append(0, u"Head");
    tree.append(1, u"Note=p1.jpg|3|4|");
    Records records;
    // SplitRecords must empty the records first. A leftover entry would shift the others, and they
    // would no longer match their nodes by index.
    records.append(u"stale");
    SplitRecords(tree, records);
    EXPECT_EQ(recordsOf(records), (std::vector<std::u16string> { u"", u"p1.jpg|3|4|" }));
    // The tree's text for node 1 is just "Note" at this point, so the new record reaches the line
    // only through JoinRecords.
    records.set(1, u"p2.jpg|5|6|");
    JoinRecords(tree, records);
    EXPECT_EQ(textsOf(tree), (std::vector<std::u16string> { u"Head=", u"Note=p2.jpg|5|6|" }));
}

TEST(JoinRecords, UsesTheRecordsAsTheyAreNow)
{
    TempFolder dir;
    Split s;
    loadAndSplit(dir, "A=p1.jpg|1|2|\nB=p1.jpg|1|2|\nC\n", s);
    s.records.set(1, FormatRecord({ u"p1.jpg", 30, 40 }));
    // The source lies in the storage being changed, so set() has to cope with an argument that
    // points into its own object. C began with a record inherited from B, yet setting B alone
    // would not have changed it; it needs its own set().
    s.records.set(2, s.records[1]); // a view into the records themselves
    JoinRecords(s.tree, s.records);
    EXPECT_EQ(
        textsOf(s.tree), (std::vector<std::u16string> { u"A=p1.jpg|1|2|", u"B=p1.jpg|30|40|", u"C=p1.jpg|30|40|" }));
}

TEST(Records, CopiesAreIndependent)
{
    Records a;
    a.append(u"one");
    // Both entries of a start from the same text. Changing entry 1 of the copy must leave a[1] and
    // also b[0] alone, and clearing b must not take anything away from a.
    a.appendCopyOf(0);
    Records b = a;
    b.set(1, u"two");
    EXPECT_EQ(a[1], u"one");
    EXPECT_EQ(b[1], u"two");
    EXPECT_EQ(b[0], u"one");
    b.clear();
    EXPECT_EQ(b.size(), 0);
    EXPECT_EQ(a.size(), 2);
}

TEST(Records, OutliveTheTreeTheyWereSplitFrom)
{
    TempFolder dir;
    Records records;
    {
        // The tree is destroyed at the end of this block, before the record is read, so Records
        // must hold the text itself and not views into the tree.
        Outline tree;
        tree.LoadFromFile(dir.write("data.txt", "N=p1.jpg|1|2|\n"));
        SplitRecords(tree, records);
    }
    EXPECT_EQ(records[0], u"p1.jpg|1|2|");
}

TEST(ParseRecord, Table)
{
    struct Case {
        std::u16string record;
        Tplaceholder place;
    };
    // A number counts only if a "|" follows it: "a.jpg|5|7" gives y 0. Leading spaces and one sign
    // are accepted; trailing characters, a bare sign or a value outside int give 0 for that field
    // alone, so "q|7|" still yields y 7. For the 1024 limit, 1019 spaces and "12|7|" make exactly
    // 1024 units and fit; one more space pushes out the last bar, and y becomes 0.
    const Case cases[] = {
        { u"", { u"", 0, 0 } },
        { u"a.jpg", { u"a.jpg", 0, 0 } },
        { u"a.jpg|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|5|", { u"a.jpg", 5, 0 } },
        { u"a.jpg|5|7|", { u"a.jpg", 5, 7 } },
        { u"a.jpg|5|7", { u"a.jpg", 5, 0 } },
        { u"a.jpg|q|7|", { u"a.jpg", 0, 7 } },
        { u"a.jpg|5|7|ignored|9|", { u"a.jpg", 5, 7 } },
        { u"a.jpg||7|", { u"a.jpg", 0, 7 } },
        { u"|1|2|", { u"", 1, 2 } },
        { u"a.jpg|-5|+7|", { u"a.jpg", -5, 7 } },
        { u"a.jpg| 5|  7|", { u"a.jpg", 5, 7 } },
        { u"a.jpg|5 |7x|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|12abc|0x10|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|-|+|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|2147483647|-2147483648|", { u"a.jpg", 2147483647, -2147483647 - 1 } },
        { u"a.jpg|2147483648|-2147483649|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|99999999999999999999|1|", { u"a.jpg", 0, 1 } },
        { u"a.jpg|١٢|7|", { u"a.jpg", 0, 7 } }, // only ASCII digits
        { u"注.jpg|1|2|", { u"注.jpg", 1, 2 } },
        // Each rest is cut to 1024 characters before the next "|" is looked for.
        { u"a.jpg|" + std::u16string(1019, u' ') + u"12|7|", { u"a.jpg", 12, 7 } },
        { u"a.jpg|" + std::u16string(1020, u' ') + u"12|7|", { u"a.jpg", 12, 0 } }, // the y bar is cut off
        { u"a.jpg|" + std::u16string(1022, u' ') + u"12|7|", { u"a.jpg", 0, 0 } },
        { u"a.jpg|1|" + std::u16string(1019, u' ') + u"12|", { u"a.jpg", 1, 12 } },
        { u"a.jpg|1|" + std::u16string(1020, u' ') + u"12|", { u"a.jpg", 1, 0 } },
    };
    for (const Case& c : cases) {
        // Some records are over a thousand characters long, so the trace shows just the first 40.
        SCOPED_TRACE(QStringView(c.record).toString().left(40).toStdString());
        const Tplaceholder p = ParseRecord(c.record);
        EXPECT_EQ(p.image, c.place.image);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
    }
}

TEST(FormatRecord, ImageAndBothCoordinates)
{
    // The bar after y is required, since ParseRecord ignores a number with no bar behind it. Zeros
    // are written out too, never left empty.
    EXPECT_EQ(FormatRecord({ u"a.jpg", 0, 0 }), u"a.jpg|0|0|");
    EXPECT_EQ(FormatRecord({ u"p0012.jpg", 350, 1200 }), u"p0012.jpg|350|1200|");
    EXPECT_EQ(FormatRecord({ u"", -3, 2147483647 }), u"|-3|2147483647|");
    EXPECT_EQ(FormatRecord({ u"", -2147483647 - 1, 0 }), u"|-2147483648|0|");
    for (const Tplaceholder& p : { Tplaceholder { u"a.jpg", 5, 7 }, Tplaceholder { u"注.jpg", -1, 0 } })
        EXPECT_EQ(ParseRecord(FormatRecord(p)), p);
}

TEST(SaveIndex, WritesAWritableFileEvenWhenNothingChanged)
{
    TempFolder dir;
    Split s;
    loadAndSplit(dir, "Note=p1.jpg|1|2|\n", s);
    JoinRecords(s.tree, s.records);
    EXPECT_TRUE(SaveIndex(s.tree, dir.path("data.txt")));
    // The content is the same but the bytes are not: the input was UTF-8 with "\n", the result is
    // UTF-16 with a mark and "\r\n".
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")), utf16le(u"Note=p1.jpg|1|2|\r\n", true));
}

TEST(SaveIndex, NothingWrittenOnAReadOnlyFile)
{
    // Root passes access(); the mode bit still counts.
    TempFolder dir;
    const std::string old = "Heading\nNote=p1.jpg\n";
    Split s;
    loadAndSplit(dir, old, s);
    const QByteArray path = QFile::encodeName(dir.path("data.txt"));
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    JoinRecords(s.tree, s.records);
    EXPECT_FALSE(SaveIndex(s.tree, dir.path("data.txt")));
    // Any write would show here, as a save changes the encoding and adds "=p1.jpg" or "=" to
    // lines.
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")), old);
    ::chmod(path.constData(), 0644);
}

TEST(SaveIndex, NothingWrittenWhenTheFileIsGone)
{
    TempFolder dir;
    Split s;
    loadAndSplit(dir, "Note=p1.jpg\n", s);
    ASSERT_TRUE(QFile::remove(dir.path("data.txt")));
    JoinRecords(s.tree, s.records);
    EXPECT_FALSE(SaveIndex(s.tree, dir.path("data.txt")));
    // The missing file is not created again, and no helper file is left in the folder.
    EXPECT_TRUE(dir.entries().isEmpty());
}

TEST(SaveIndex, ALoadThatStoppedAtAnErrorIsNotWrittenBack)
{
    TempFolder dir;
    // C sits two levels below B, which stops the load with an Error after A and B. The tree keeps
    // those two nodes, so writing it back would lose C and D.
    const std::string old = "A=p1.jpg\n\tB\n\t\t\tC\nD\n";
    const QString path = dir.write("data.txt", old);
    Split s;
    EXPECT_THROW(s.tree.LoadFromFile(path), Error);
    ASSERT_EQ(s.tree.count(), 2);
    SplitRecords(s.tree, s.records);
    JoinRecords(s.tree, s.records);
    EXPECT_FALSE(SaveIndex(s.tree, path));
    EXPECT_EQ(TempFolder::read(path), old);

    // Nor one that could not open the file (here: it was a folder a moment ago).
    Outline empty;
    EXPECT_THROW(empty.LoadFromFile(dir.path("missing.txt")), Error);
    // This path exists and can be written, so the refusal comes from the tree's failed load and
    // not from the state of the file.
    EXPECT_FALSE(SaveIndex(empty, path));
    EXPECT_EQ(TempFolder::read(path), old);
}

TEST(SaveIndex, AFileMarkedReadOnlyAtStartIsWrittenOnceTheMarkIsCleared)
{
    TempFolder dir;
    Split s;
    loadAndSplit(dir, "Note=p1.jpg\n", s);
    const QByteArray path = QFile::encodeName(dir.path("data.txt"));
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    // This call is what differs from the read-only test above: it lifts the 0444 mode, and the
    // same tree can then be saved without loading it again.
    setArchiveOnly(dir.path("data.txt"));
    JoinRecords(s.tree, s.records);
    EXPECT_TRUE(SaveIndex(s.tree, dir.path("data.txt")));
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")), utf16le(u"Note=p1.jpg\r\n", true));
}
