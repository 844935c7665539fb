// SPDX-License-Identifier: GPL-3.0-or-later
// An index without a byte-order mark: which code page it is read in, and that a garbled one is never saved.
#include "index/records.h"
#include "index/testfiles.h"
#include "support/windowstext.h"

#include <gtest/gtest.h>

using namespace vorundel;
using namespace vorundel::test;

namespace {

// A title with a full record and, one tab deeper, a child with a bare file name. The tests use it
// both as UTF-8 and converted to CP950, so it must hold only characters that CP950 has.
const char* const kTitles = "論前序文：讚般若波羅蜜偈（大正25，7b）=A0001.jpg|144|264|\r\n\t緣起=圖一.jpg\r\n";

} // namespace

// The cases pin the order of trial for a file without a mark: the locale's UTF-8, then CP950, and
// if neither fits, UTF-8 again with U+FFFD for the bad bytes. Cutting 甲乙 in CP950 to three bytes
// leaves A5 D2 A4: the last character lacks its second byte, so CP950 fails, and as UTF-8 A5 is
// invalid while D2 A4 reads as U+04A4.
TEST(NarrowIndex, CodePageChosen)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* from; // --from, or nullptr for the reader's choice
        std::u16string first; // the first node's text
        // Empty when the file starts with a mark, since no code page is chosen then, even if the
        // bytes after it decode badly.
        std::string codeset;
        bool lossless;
    } cases[] = {
        { "UTF-8 as the locale reads it", kTitles, nullptr,
            u"論前序文：讚般若波羅蜜偈（大正25，7b）=A0001.jpg|144|264|", "UTF-8", true },
        { "made on Traditional Chinese Windows", windowsText("CP950", kTitles), nullptr,
            u"論前序文：讚般若波羅蜜偈（大正25，7b）=A0001.jpg|144|264|", "CP950", true },
        { "Microsoft's extension to Big5 (U+2550)", windowsText("CP950", "═=x.jpg"), nullptr, u"═=x.jpg", "CP950",
            true },
        { "neither: the locale's reading with U+FFFD", "A\x80\xFF=x.jpg", nullptr, u"A\uFFFD\uFFFD=x.jpg", "UTF-8",
            false },
        { "a CP950 character cut off at the end", windowsText("CP950", "甲乙").substr(0, 3), nullptr, u"\uFFFD\u04A4",
            "UTF-8", false },
        { "Western Windows (CP1252)", windowsText("CP1252", "Café=crème.jpg"), nullptr, u"Caf\uFFFD=cr\uFFFDme.jpg",
            "UTF-8", false },
        { "named code page", windowsText("GBK", "简体=x.jpg"), "GBK", u"简体=x.jpg", "GBK", true },
        { "named code page that does not fit", "A\x80=x.jpg", "UTF-8", u"A\uFFFD=x.jpg", "UTF-8", false },
        { "a mark: no code page",
            "\xEF\xBB\xBF"
            "A=x.jpg",
            nullptr, u"A=x.jpg", "", true },
        { "a UTF-8 mark over bytes that are not UTF-8",
            "\xEF\xBB\xBF"
            "Caf\xE9=x.jpg",
            nullptr, u"Caf\uFFFD=x.jpg", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        Outline tree;
        tree.LoadFromFile(dir.write(QStringLiteral("data.txt"), c.bytes), c.from);
        ASSERT_GE(tree.count(), 1);
        // The records are not split off here, so the text still carries "=" and what follows it.
        EXPECT_EQ(std::u16string(tree.text(0)), c.first);
        EXPECT_EQ(tree.narrowCodesetRead(), c.codeset);
        EXPECT_EQ(tree.decodedWithoutLoss(), c.lossless);
    }
}

TEST(NarrowIndex, ACp950IndexIsSavedWithEveryTitle)
{
    TempFolder dir;
    const QString file = dir.write(QStringLiteral("data.txt"), windowsText("CP950", kTitles));
    Outline tree;
    Records records;
    tree.LoadFromFile(file);
    SplitRecords(tree, records);
    ASSERT_EQ(tree.count(), 2);
    EXPECT_EQ(std::u16string(tree.text(1)), u"緣起");
    EXPECT_EQ(std::u16string(records[1]), u"圖一.jpg") << "records are read in the same code page";
    JoinRecords(tree, records);
    EXPECT_TRUE(SaveIndex(tree, file));
    // Whatever code page was read, the index is written as UTF-16LE with a mark, so the next load
    // has nothing to choose.
    EXPECT_EQ(TempFolder::read(file),
        utf16le(u"論前序文：讚般若波羅蜜偈（大正25，7b）=A0001.jpg|144|264|\r\n\t緣起=圖一.jpg\r\n", true));
}

TEST(NarrowIndex, AnIndexThatDoesNotDecodeIsNeverSaved)
{
    TempFolder dir;
    // Text from a Western Windows is neither UTF-8 nor CP950: saving would make it U+FFFD for good.
    const std::string western = windowsText("CP1252", "Café=p.jpg\r\n\tÉté=p.jpg|3|4|\r\n");
    const QString file = dir.write(QStringLiteral("data.txt"), western);
    Outline tree;
    Records records;
    tree.LoadFromFile(file);
    SplitRecords(tree, records);
    ASSERT_FALSE(tree.decodedWithoutLoss());
    JoinRecords(tree, records);
    // SaveIndex refuses by returning false, not by throwing, and the bytes on disk stay as they
    // were.
    EXPECT_FALSE(SaveIndex(tree, file));
    EXPECT_EQ(TempFolder::read(file), western);

    // The next load starts afresh: a good file is saved again.
    tree.LoadFromFile(dir.write(QStringLiteral("data.txt"), "A=p.jpg\r\n"));
    // The flag describes the latest load only, so the same tree that was refused above can be
    // saved now.
    EXPECT_TRUE(tree.decodedWithoutLoss());
    EXPECT_TRUE(SaveIndex(tree, file));
}
