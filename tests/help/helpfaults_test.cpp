// SPDX-License-Identifier: GPL-3.0-or-later
// Faults found by using the help window with real CHM files, one case each.
#include "helpcore/chmarchive.h"
#include "helpfixture.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>

using namespace vorundel;

namespace {

// A #SYSTEM object: version 3, then (code, length, data) records in the order given.
QByteArray systemObject(const QList<std::pair<quint16, QByteArray>>& records)
{
    // The size is given because the literal holds zero bytes: the version is a little-endian
    // 32-bit 3, and without the size the array would end after its first byte.
    QByteArray s("\x03\0\0\0", 4);
    for (const auto& [code, data] : records) {
        // The length field has two bytes, so data must stay within 65535 bytes: a longer record
        // would get a wrapped length while its whole data is still appended.
        const quint16 length = quint16(data.size());
        s += char(code & 0xFF);
        s += char(code >> 8);
        s += char(length & 0xFF);
        s += char(length >> 8);
        s += data;
    }
    return s;
}

// The data of a language record: the id as four little-endian bytes, then 16 zero bytes, 20 in
// total. For 0x804 the first four are 04 08 00 00.
QByteArray lcid(quint32 id)
{
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = char((id >> (8 * i)) & 0xFF);
    return d + QByteArray(16, '\0');
}

// Looks fragment by fragment and stops at the first link; an empty block has no fragments and
// gives false.
bool anyAnchor(const QTextBlock& b)
{
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor())
            return true;
    return false;
}

class HelpFaults : public HelpWindowFixture { };

// The cases share one window and run in order, so the open file and the history carry over from
// one to the next. A fatal assertion returns from its lambda alone, so the later cases still run.
TEST_F(HelpFaults, EachIsMended)
{
    const struct {
        // Names the wrong behaviour, not the expected one; it is what the trace prints when a
        // check fails.
        const char* fault;
        std::function<void()> check;
    } cases[] = {
        { "a message takes the format of the link clicked",
            [&] {
                window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
                // Where a click on the link leaves the cursor: inside the anchor.
                QTextCursor onLink = browser->document()->find(QStringLiteral("102c"));
                // find() gives a null cursor when the text is absent. Otherwise the cursor stands
                // at the end of the match, so its format is that of the link's last character.
                ASSERT_FALSE(onLink.isNull());
                ASSERT_TRUE(onLink.charFormat().isAnchor());
                browser->setTextCursor(onLink);
                browser->followLink(QUrl(QStringLiteral("T250999a.htm")));
                ASSERT_TRUE(text().contains(QStringLiteral("is not in"))) << text();
                // The first block holds the message and the links offered stand in later blocks,
                // so just this block must be free of anchors.
                EXPECT_FALSE(anyAnchor(browser->document()->begin())) << "only the ways in below are links";
            } },
        { "the start topic is read as UTF-8, not in the file's code page",
            [&] {
                QStringEncoder gb("GB18030");
                const QByteArray name = gb(QStringLiteral("开始.htm"));
                // The language record comes after the topic it decodes.
                const SystemFacts facts = parseSystemObject(systemObject({ { 2, name + '\0' }, { 4, lcid(0x804) } }));
                // The zero that ends the record's data is gone, and a leading slash has been put
                // before the name.
                EXPECT_EQ(facts.defaultTopic, QStringLiteral("/开始.htm"));
            } },
        { "the start topic is not percent-decoded",
            [&] {
                const SystemFacts facts
                    = parseSystemObject(systemObject({ { 4, lcid(0x414) }, { 2, QByteArray("page%201.html\0", 14) } }));
                // The size 14 above counts the 13 characters and the ending zero. The decoded name
                // serves to find the topic, while the raw one keeps "%20" as the file has it.
                EXPECT_EQ(facts.defaultTopic, QStringLiteral("/page 1.html"));
                EXPECT_EQ(facts.rawDefaultTopic, QStringLiteral("/page%201.html"));
            } },
        { "a link into another CHM file beside this one is looked up in this one",
            [&] {
                window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
                emit browser->anchorClicked(QUrl(QStringLiteral("ms-its:other.chm::/T250057a.htm")));
                // Both books hold a topic named T250057a.htm, so the name alone proves nothing:
                // the text and the title show which file was read.
                EXPECT_TRUE(text().contains(QStringLiteral("other book 57a"))) << text();
                EXPECT_EQ(window->windowTitle(), QStringLiteral("Other"));
            } },
        { "showTopic takes #place as part of the topic's name",
            [&] {
                window->showTopic(book.chm, QStringLiteral("long.htm#end"));
                EXPECT_TRUE(text().contains(helpbook::kLongTopic)) << text();
                EXPECT_EQ(browser->currentTopic().fragment(), QStringLiteral("end"));
                // The place must be reached as well as remembered: a page left at its top would
                // still pass the two checks above.
                EXPECT_GT(scroll(), 0);
            } },
        { "a topic a truncated file lists but cannot give is called missing",
            [&] {
                ChmArchive cut(book.truncatedChm);
                ASSERT_TRUE(cut.isOpen());
                // The case needs a file whose directory still lists the topic while its data is
                // lost. If either half fails, the message below would be tested on the wrong
                // condition.
                ASSERT_TRUE(cut.contains(QStringLiteral("/long.htm")));
                ASSERT_FALSE(cut.read(QStringLiteral("/long.htm")).has_value()) << "the cut is too late";
                window->showTopic(book.truncatedChm, QStringLiteral("long.htm"));
                EXPECT_EQ(message(),
                    QStringLiteral("Topic \"long.htm\" cannot be read: \"%1\" is damaged there.")
                        .arg(book.truncatedChm));
                // In the same damaged file, a name the directory does not list must still be
                // called missing, not damaged.
                window->showTopic(book.truncatedChm, QStringLiteral("nothere.htm"));
                EXPECT_TRUE(text().contains(QStringLiteral("is not in"))) << text();
            } },
        { "a jump inside a page is not in the history, and Back lands at the top",
            [&] {
                window->showTopic(book.chm, QStringLiteral("long.htm"));
                browser->verticalScrollBar()->setValue(200);
                ASSERT_EQ(scroll(), 200);
                emit browser->anchorClicked(QUrl(QStringLiteral("#end")));
                ASSERT_GT(scroll(), 200);
                browser->backward();
                // The jump made an entry of its own, so Back gives the same page without a
                // fragment, at the 200 it was scrolled to and not at 0.
                EXPECT_EQ(scroll(), 200);
                EXPECT_FALSE(browser->currentTopic().hasFragment());
                browser->forward();
                EXPECT_EQ(browser->currentTopic().fragment(), QStringLiteral("end"));
                // Back to another page returns to where the reader was on it too.
                emit browser->anchorClicked(QUrl(QStringLiteral("T250057a.htm")));
                browser->backward();
                EXPECT_EQ(browser->currentTopic().fragment(), QStringLiteral("end"));
                EXPECT_GT(scroll(), 200);
            } },
    };
    // The long page needs a window this low to have room to scroll: the checks above set positions
    // such as 200 and expect to go beyond them.
    window->resize(700, 400);
    window->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        c.check();
    }
}

} // namespace
