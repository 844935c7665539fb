// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing notes in the outline: the page shown, the scroll rule, headings, missing and bad pictures.
#include "readerfixture.h"

#include "settings/collectionfolder.h"
#include "ui/frame1.h"

#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace vorundel::test;

namespace {

// Checks what choosing a note in the outline does to the page frame: which picture is shown, at
// what size, where the frame scrolls and what is reported. The index below is written to a
// temporary collection before the window opens, and the tests name its entries by position, so
// inserting a line shifts the numbers used further down. Nodes 1 to 4 share one large page, 6 and
// 7 a smaller one, so sizes alone tell which page is shown. Page loading can outlast a click, so
// the later tests also cover superseded requests and pages read in advance.
const QStringList kIndex = {
    QStringLiteral("Intro"), // 0 heading
    QStringLiteral("\tMiddle=p1.jpg|1000|1500|"), // 1
    QStringLiteral("\tCorner=p1.jpg|10|20|"), // 2
    QStringLiteral("\tNo x=p1.jpg|0|500|"), // 3
    QStringLiteral("\t[Right=p1.jpg|1000|1500|"), // 4
    QStringLiteral("\tMissing=q9.jpg|700|900|"), // 5
    QStringLiteral("\tOther=p2.jpg|50|60|"), // 6
    QStringLiteral("\tNo spot=p2.jpg"), // 7
    QStringLiteral("\tBroken=b1.jpg|5|5|"), // 8
    QStringLiteral("\tStrange=s1.png|5|5|"), // 9
};

class ShowNoteTest : public ReaderTest {
protected:
    // The index and pictures must be in place before open(), which loads the index. The pictures
    // lie in a folder named after their first letter, so b1.jpg goes to img/b. The two pages
    // differ in size, 2000 by 3000 and 800 by 1000, and q9.jpg is left out on purpose for node 5.
    void SetUp() override
    {
        ReaderTest::SetUp();
        collection.writeIndex(kIndex);
        collection.addPage(QStringLiteral("p1.jpg"), 2000, 3000);
        collection.addPage(QStringLiteral("p2.jpg"), 800, 1000, Qt::yellow);
        collection.writeFile(QStringLiteral("img/b/b1.jpg"), "this is not a JPEG file at all");
        collection.writeFile(QStringLiteral("img/s/s1.png"), "png bytes");
        open();
    }
    // The scroll rule worked out independently of the reader: the spot goes to the middle of the
    // frame across and a quarter of the way down. In a frame 600 wide and 400 high, (1000, 1500)
    // gives 700 and 1400, if the scroll ranges reach that far. It must be called after the page is
    // shown, since hMax() and vMax() depend on the picture.
    QPoint expectedSpot(int x, int y) const
    {
        const int w = control<TFrame1>(*form, "Frame11")->width(), h = control<TFrame1>(*form, "Frame11")->height();
        // Spots near an edge cannot be centred, so both values are held within the scroll range.
        // With the same frame, (10, 20) gives -290 and -80, and both become 0.
        return { std::clamp(x - w / 2, 0, hMax()), std::clamp(y - h / 4, 0, vMax()) };
    }
};

} // namespace

TEST_F(ShowNoteTest, StartsWithNothingSelectedAndTheDesignSizedEmptyPage)
{
    EXPECT_EQ(form->selectedNode(), -1);
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(193, 185));
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->Image1->picture().isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShowNoteTest, ScrollRuleTable)
{
    // Exactly one rule applies to each row: keepsPrevious is tested first, then topRight, and
    // otherwise spot is used.
    struct Case {
        const char* name;
        int before; // node shown first, -1 for none
        int node;
        bool keepsPrevious; // positions stay as they were after `before`
        QPoint spot; // (x, y) of the record when the spot rule applies
        bool topRight;
    };
    const Case cases[] = {
        { "spot in the middle", -1, 1, false, { 1000, 1500 }, false },
        { "spot near the top-left corner clamps to 0,0", 1, 2, false, { 10, 20 }, false },
        { "x of 0 leaves the positions", 1, 3, true, {}, false },
        { "title with [ goes to the top right", 1, 4, false, {}, true },
        { "record without spot leaves the positions", 6, 7, true, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before >= 0)
            clickNode(c.before);
        // Read after the first click and before the second, so a note without a usable spot can be
        // compared with the position it found.
        const QPoint before(hScroll(), vScroll());
        clickNode(c.node);
        ASSERT_EQ(form->selectedNode(), c.node);
        if (c.keepsPrevious) {
            EXPECT_EQ(QPoint(hScroll(), vScroll()), before);
        } else if (c.topRight) {
            // With no horizontal range the left and right ends would both be 0, and the next check
            // would prove nothing.
            EXPECT_GT(hMax(), 0);
            EXPECT_EQ(hScroll(), hMax());
            EXPECT_EQ(vScroll(), 0);
        } else {
            EXPECT_EQ(QPoint(hScroll(), vScroll()), expectedSpot(c.spot.x(), c.spot.y()));
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShowNoteTest, LoadsThePageAtNaturalSize)
{
    clickNode(1);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(2000, 3000));
    clickNode(6);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p2.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(800, 1000));
}

TEST_F(ShowNoteTest, SamePageTwiceIsNotReloaded)
{
    clickNode(1);
    // Replace the file: a reload would show the new size.
    collection.addPage(QStringLiteral("p1.jpg"), 300, 300);
    // Node 2 names the same page as node 1, so only the scroll position may change.
    clickNode(2);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(2000, 3000));
    EXPECT_EQ(QPoint(hScroll(), vScroll()), expectedSpot(10, 20));
}

TEST_F(ShowNoteTest, HeadingBlanksThePage)
{
    clickNode(1);
    // A heading leaves a page of size 0 by 0, unlike the 193 by 185 of a window where nothing has
    // been chosen yet.
    clickNode(0);
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(0, 0));
    // Choosing the same page again reloads it, since nothing is shown.
    clickNode(2);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(2000, 3000));
}

TEST_F(ShowNoteTest, MissingImageKeepsTheOldPictureButStillScrolls)
{
    clickNode(1);
    clickNode(5);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(2000, 3000));
    // The spot of the missing page is applied to the picture still shown, so (700, 900) is clamped
    // to the ranges of p1.jpg.
    EXPECT_EQ(QPoint(hScroll(), vScroll()), expectedSpot(700, 900));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ShowNoteTest, BadPicturesAreReportedAndTheOldPictureStays)
{
    clickNode(6);
    const QPoint before(hScroll(), vScroll());
    clickNode(8);
    ASSERT_EQ(errors.size(), 1);
    // Only the start and the final dot are compared, as the number and text between them come from
    // the JPEG decoding.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("JPEG error #"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QLatin1Char('.')));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p2.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(800, 1000));
    // Unlike a missing file, a file that fails to decode leaves the scroll position alone as well.
    EXPECT_EQ(QPoint(hScroll(), vScroll()), before);

    clickNode(9);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[1], QStringLiteral("Unknown picture file extension (.png)."));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p2.jpg"));
}

TEST_F(ShowNoteTest, KeyboardMovesDoNotShowButAClickOnTheSelectedNodeDoes)
{
    clickNode(6);
    control<QTreeView>(*form, "tv")->setFocus();
    // Nodes 4, 5 and 6 are neighbours under the same heading, so each Up moves the selection by
    // one. The page must stay p2.jpg although node 4 belongs to p1.jpg.
    QTest::keyClick(control<QTreeView>(*form, "tv"), Qt::Key_Up);
    EXPECT_EQ(form->selectedNode(), 5);
    QTest::keyClick(control<QTreeView>(*form, "tv"), Qt::Key_Up);
    EXPECT_EQ(form->selectedNode(), 4);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p2.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(800, 1000));
    // Clicking the node already selected runs the display again.
    clickNode(4);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    // Moved away from the right end first, so that only a second run of the display can bring it
    // back there.
    control<TFrame1>(*form, "Frame11")->horizontalScrollBar()->setValue(0);
    clickNode(4);
    EXPECT_EQ(hScroll(), hMax());
}

namespace {

// Every size Image1 takes, in order: a page shown even for a moment leaves its size here.
class SizeLog : public QObject {
public:
    // The filter is installed at construction, so sizes taken earlier are not in the list.
    explicit SizeLog(QWidget* w) { w->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // When a resize event arrives the widget already has its new size, so size() gives the new
        // value.
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QWidget*>(watched)->size();
        // False lets the event go on to the widget, which must still handle its resize.
        return false;
    }
};

} // namespace

TEST_F(ShowNoteTest, OnlyTheLatestSelectionsPageIsEverShown)
{
    // Node 1 asks for the 2000 by 3000 page in every row and is then superseded. With a missing
    // picture nothing replaces the empty start page, hence 193 by 185. In the last row 6 and 7
    // share p2.jpg, so the page asked for first is wanted again after all.
    struct Case {
        const char* name;
        std::vector<int> clicks; // in quick succession, no page waited for in between
        QString shown;
        QSize size;
    };
    const Case cases[] = {
        { "a note on another page", { 1, 6 }, QStringLiteral("p2.jpg"), { 800, 1000 } },
        { "a heading", { 1, 0 }, QString(), { 0, 0 } },
        { "a note whose picture is missing", { 1, 5 }, QString(), { 193, 185 } },
        { "back to the page asked for first", { 6, 1, 7 }, QStringLiteral("p2.jpg"), { 800, 1000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() has already opened a window, so even the first round starts by closing one.
        close();
        collection.writeIndex(kIndex); // closing wrote the headings back with their records
        QFile::remove(vorundel::readerConfigPath()); // a fresh start, not resumed where the last case ended
        open();
        SizeLog log(control<TFrame1>(*form, "Frame11")->Image1);
        // The handler itself: mouse clicks this close together would make a double click.
        for (const int node : c.clicks) {
            form->selectNode(node);
            form->tvClick();
        }
        // Checking earlier could miss a superseded page that arrives late.
        ASSERT_TRUE(waitForReadAhead(*form));
        EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, c.shown);
        EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), c.size);
        EXPECT_FALSE(log.sizes.contains(QSize(2000, 3000))) << "the superseded page was shown";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShowNoteTest, ANeighboursPageIsReadAheadAndShownWithoutWaiting)
{
    clickNode(4); // p1; the next note with a picture on another page is 6 (5's file is missing)
    ASSERT_TRUE(waitForReadAhead(*form));
    // Without waiting, the checks below pass only if p2.jpg was already loaded when the click
    // came.
    clickNode(6, Wait::no);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p2.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(800, 1000));
    EXPECT_EQ(QPoint(hScroll(), vScroll()), expectedSpot(50, 60));
    // From 6 the neighbours are 4 (p1) back and the broken 8 ahead, which fails unreported.
    ASSERT_TRUE(waitForReadAhead(*form));
    clickNode(4, Wait::no);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    // Node 4 has [ in its title, so a page that was read ahead still gets the top-right rule.
    EXPECT_EQ(hScroll(), hMax());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
