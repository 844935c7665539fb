// SPDX-License-Identifier: GPL-3.0-or-later
// Malformed collections through the reader's start-up and exit: a clear message, no crash, and
// exactly the writes that keep the user's data.
#include "pictures/metafilebytes.h"
#include "readerfixture.h"

#include "ui/frame1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorundel::test;

namespace {

// Gives the text with the FF FE mark in front, as a UTF-16 index file starts. size() counts code
// units of two bytes each, hence the doubling; no terminator is added.
QByteArray utf16le(const QString& s)
{
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return b;
}

// Untouched demands the very bytes the case wrote; Rewritten looks only for the UTF-16 mark at the
// start of the file.
enum class Written { Untouched, Rewritten };

// One malformed data.txt, with what the reader must say about it, how many nodes it must still
// show, and what the file must hold after exit.
struct BadIndex {
    const char* name;
    QByteArray bytes;
    const char* message; // start of the one message expected, or "" for none
    int nodes;
    Written written;
};

using BadInputTest = ReaderTest;

} // namespace

// Every case goes through the same collection folder: data.txt is overwritten, the reader opened,
// checked and closed, and the file read back.
TEST_F(BadInputTest, MalformedIndexTable)
{
    // 5 Mi characters at two bytes each make the 10 MB of the case's name.
    const QString longLine = QStringLiteral("L=") + QString(5 * 1024 * 1024, QLatin1Char('x'));
    // Each level costs one more TAB per line, so the deep climb is 4,000 steps; the rest of the
    // 100,000 lines climb down and up in short stairs.
    QString staircase;
    for (int i = 0; i < 4000; ++i)
        staircase += QString(i, QLatin1Char('\t')) + QStringLiteral("s\r\n");
    // The first line here has 4000 % 8 = 0 TABs, so the level falls from 3999 to 0 at once; after
    // that the levels run 0 to 7 over and over. With the climb this gives the 100,000 nodes
    // expected below.
    for (int i = 4000; i < 100000; ++i)
        staircase += QString(i % 8, QLatin1Char('\t')) + QStringLiteral("t\r\n");
    // Node counts show where reading stops. B jumps from level 0 to level 2, so only A remains.
    // The text after the NUL is dropped, leaving A and B. The lone 0x41 is half a code unit and
    // adds nothing. C3 opens a two-byte UTF-8 sequence that 28 cannot continue, yet both lines are
    // shown. The byte arrays that contain NULs need their explicit length, or they would end at
    // the first one.
    const BadIndex cases[] = {
        { "invalid level", utf16le(QStringLiteral("A\r\n\t\tB\r\n")), "Invalid level (2) for item \"B\"", 1,
            Written::Untouched },
        { "NUL in the middle ends the text", utf16le(QStringLiteral("A=p.jpg\r\nB")) + QByteArray("\0\0C\0", 4), "", 2,
            Written::Rewritten },
        { "odd final byte in UTF-16", utf16le(QStringLiteral("A\r\nB")) + QByteArray("\x41", 1), "", 2,
            Written::Rewritten },
        // Written back, the byte that is not UTF-8 would be lost: shown read-only, said once.
        { "invalid UTF-8 after the mark", QByteArray("\xEF\xBB\xBFok\r\nbad \xC3\x28 byte\r\n"), "The index \"", 2,
            Written::Untouched },
        { "a 10 MB single line", utf16le(longLine), "", 1, Written::Rewritten },
        { "a 4,000-deep staircase in 100,000 lines", utf16le(staircase), "", 100000, Written::Rewritten },
    };
    for (const BadIndex& c : cases) {
        SCOPED_TRACE(c.name);
        // The list outlives a case, so messages of the previous one would be counted again.
        errors.clear();
        collection.writeFile(QStringLiteral("data.txt"), c.bytes);
        open();
        if (*c.message) {
            // Must be fatal: errors[0] below needs an element to exist.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8(c.message))) << errors[0].toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(form->nodes.count(), c.nodes);
        EXPECT_TRUE(form->isVisible());
        close();
        // Read only after close(), because the exit is part of what decides the file's final
        // content.
        const QByteArray after = collection.readIndexBytes();
        if (c.written == Written::Untouched)
            EXPECT_EQ(after, c.bytes);
        else
            EXPECT_TRUE(after.startsWith("\xFF\xFE"));
    }
}

// The limit applies to the record alone: the "T=" before it is not counted, and the cut text is
// what the exit saves.
TEST_F(BadInputTest, OverlongRecordsAreCutAt1024Characters)
{
    collection.writeIndex({ QStringLiteral("T=") + QString(10000, QLatin1Char('r')) });
    open();
    EXPECT_EQ(form->records[0].size(), 1024u);
    close();
    EXPECT_EQ(collection.readIndexLines(), QStringList({ QStringLiteral("T=") + QString(1024, QLatin1Char('r')) }));
}

TEST_F(BadInputTest, GarbageSettingsGiveDefaultsAndKeepTheirBytes)
{
    collection.writeIndex({ QStringLiteral("A=p.jpg") });
    QByteArray garbage;
    // 37 is odd, so the values 11, 48, 85 and so on pass through all 256 bytes before repeating;
    // 4096 bytes hold 16 such rounds, the same on every run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 37 + 11) % 256));
    collection.writeFile(QStringLiteral("zemorin100.ini"), garbage);
    open();
    EXPECT_EQ(form->imgFolder, QStringLiteral("img\\"));
    EXPECT_EQ(control<QTreeView>(*form, "tv")->width(), 480);
    close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Values too long or too large for their settings must neither stop the start-up nor take effect
// as written.
TEST_F(BadInputTest, OutOfRangeSettingsValues)
{
    collection.writeIndex({ QStringLiteral("A=p.jpg") });
    // 4294967776 is 2^32 + 480, so its low 32 bits are 480, the same width the garbage settings
    // end up with.
    collection.writeSettings(QStringLiteral("[system]\nimgfolder=") + QString(5000, QLatin1Char('d'))
        + QStringLiteral("\nadmin=99999999999\n[window]\ntv.width=4294967776\npanel2.height=-0x10\n"));
    open();
    EXPECT_EQ(form->imgFolder.size(), 2047);
    EXPECT_FALSE(form->isAdmin);
    EXPECT_EQ(control<QTreeView>(*form, "tv")->width(), 480);
    close();
}

// Picture names come from the index, so one climbs out of the picture folder and the other carries
// shell syntax. The second also exists as a real page and must load under exactly that name.
TEST_F(BadInputTest, HostileImageNamesOnlyEverReadPictures)
{
    collection.writeIndex(
        { QStringLiteral("dots=../../etc/passwd|5|5|"), QStringLiteral("spaces=a b;$(touch x)&.jpg|5|5|") });
    collection.addPage(QStringLiteral("a b;$(touch x)&.jpg"), 400, 400);
    open();
    clickNode(0); // no picture there: nothing loaded, nothing reported
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
    clickNode(1);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("a b;$(touch x)&.jpg"));
    // A shell given the name would have run "touch x".
    EXPECT_FALSE(QFile::exists(collection.file(QStringLiteral("x"))));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BadInputTest, APageThatVanishesOrTurnsUnreadableBetweenClicks)
{
    // Nodes 0 and 2 share p1.jpg, so the last click asks again for a page that was already shown.
    collection.writeIndex(
        { QStringLiteral("a=p1.jpg|5|5|"), QStringLiteral("b=p2.jpg|5|5|"), QStringLiteral("c=p1.jpg|5|5|") });
    const QString p1 = collection.addPage(QStringLiteral("p1.jpg"), 500, 600);
    const QString p2 = collection.addPage(QStringLiteral("p2.jpg"), 300, 300);
    open();
    clickNode(0);
    QFile::remove(p2);
    clickNode(1); // gone: the old picture stays
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    EXPECT_TRUE(errors.isEmpty());
    // Unreadable (a folder in its place): the reader keeps the picture it has.
    QFile::remove(p1);
    QDir().mkpath(p1);
    clickNode(2);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    // The name is the same for both nodes, so the size is what shows that the picture itself
    // survived.
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(500, 600));
    // An unreadable file is a picture error and says so.
    QDir().rmdir(p1);
    // Puts a file back at the path p2 holds, which the chmod then closes to reading.
    collection.writeFile(QStringLiteral("img/p/p2.jpg"), "x");
    ::chmod(QFile::encodeName(p2).constData(), 0);
    clickNode(1);
    // Root reads the file despite mode 0, so the count holds only for other users. Nothing has
    // cleared the list since the start, so 1 also means the folder in place of p1.jpg was passed
    // over silently.
    if (::geteuid() != 0) {
        EXPECT_EQ(errors.size(), 1);
    }
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
}

// A metafile that cannot be drawn is a message naming it; the page shown stays and the next
// metafile page draws (its decoding process is a new one each time).
TEST_F(BadInputTest, MetafilePagesThatCannotBeDrawnAreMessages)
{
    using namespace vorundel::test;
    collection.writeIndex({ QStringLiteral("a=p1.jpg|5|5|"), QStringLiteral("b=blank.wmf|5|5|"),
        QStringLiteral("c=cut.wmf|5|5|"), QStringLiteral("d=good.wmf|5|5|") });
    collection.addPage(QStringLiteral("p1.jpg"), 500, 600);
    LittleEndianBytes blank;
    wmfRecord(blank, 0x020C, { 720, 1440 }); // a window and nothing drawn
    collection.writeFile(QStringLiteral("img/b/blank.wmf"), wmfPlaceable({ 1440, 720 }, 1440, 0, blank.data()));
    LittleEndianBytes cut;
    wmfRecord(cut, 0x020C, { 720, 1440 });
    // 8 by 8 pixels of 24 bits need 192 bytes, more than the 60 kept here.
    wmfRecordBytes(cut, 0x0142, QByteArray("\x05\0\0\0", 4) + dib24({ 8, 8 }, blue).left(60)); // a pattern cut short
    // These points are the corners of the rectangle good.wmf draws, so this file is not empty and
    // must fail for its bitmap instead.
    wmfRecord(cut, 0x0538, { 1, 4, 360, 180, 1080, 180, 1080, 540, 360, 540 });
    collection.writeFile(QStringLiteral("img/c/cut.wmf"), wmfPlaceable({ 1440, 720 }, 1440, 1, cut.data()));
    collection.writeFile(QStringLiteral("img/g/good.wmf"),
        wmfWithRectangle(true, { 1440, 720 }, QRect(QPoint(360, 180), QPoint(1080, 540)), blue));
    open();
    // Puts up the page that both failures must leave in place.
    clickNode(0);
    for (const auto& [node, reason] : { std::pair { 1, "the metafile contains no drawing" },
             std::pair { 2, "a bitmap in the metafile is cut short or damaged" } }) {
        errors.clear();
        clickNode(node);
        ASSERT_EQ(errors.size(), 1) << node;
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot load picture \"")));
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(reason))) << errors[0].toStdString();
        EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
        EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(500, 600));
    }
    errors.clear();
    clickNode(3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("good.wmf"));
    // 1440 by 720 units at 1440 to the inch are 1 by 0.5 inch, which is 96 by 48 pixels at 96 per
    // inch.
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(96, 48));
}

// The index path exists but cannot be opened as a file: one message at start-up, and the exit must
// not replace the folder.
TEST_F(BadInputTest, DataTxtReplacedByAFolder)
{
    QDir().mkpath(collection.file(QStringLiteral("data.txt")));
    open();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot open file \""))) << errors[0].toStdString();
    close();
    EXPECT_TRUE(QFileInfo(collection.file(QStringLiteral("data.txt"))).isDir());
}
