// SPDX-License-Identifier: GPL-3.0-or-later
// Finding notes: the title search and the page-image list, and choosing an entry.
#include "readerfixture.h"

#include "ui/frame1.h"
#include "ui/matchmodel.h"
#include "ui/outlinemodel.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace vorundel::test;

namespace {

class FindingTest : public ReaderTest {
protected:
    // Index, pages and settings are all in place before open(), as the reader takes them up when
    // it starts.
    void openWith(const QStringList& index, bool sortpic = false)
    {
        collection.writeIndex(index);
        collection.addPage(QStringLiteral("p1.jpg"), 1500, 2500);
        collection.addPage(QStringLiteral("p2.jpg"), 900, 900);
        if (sortpic)
            collection.writeSettings(QStringLiteral("[system]\nsortpic=1\n"));
        open();
    }
    // Gives the list as "title>node" or "image>node", so one comparison covers text, order and the
    // node behind each entry.
    QStringList entries() const
    {
        QStringList e;
        for (int i = 0; i < form->matchModel()->rowCount(); ++i)
            e << QStringLiteral("%1>%2").arg(form->matchModel()->textAt(i)).arg(form->matchModel()->nodeAt(i));
        return e;
    }
    void clickEntry(int row)
    {
        const QModelIndex index = form->matchModel()->index(row);
        // visualRect of a row outside the view lies outside the viewport, where a click would miss
        // it, so the row is scrolled in first.
        control<QListView>(*form, "lbMatch")->scrollTo(index);
        QTest::mouseClick(control<QListView>(*form, "lbMatch")->viewport(), Qt::LeftButton, {},
            control<QListView>(*form, "lbMatch")->visualRect(index).center());
        EXPECT_TRUE(waitForPicture(*form));
    }
};

// Node numbers are the positions in this list, counted from 0. Headings have no record but take a
// number all the same.
const QStringList kOutline = {
    QStringLiteral("序說"), // 0 heading
    QStringLiteral("\t說如是=p1.jpg|700|1800|"), // 1
    QStringLiteral("\t如是我聞=p1.jpg|100|200|"), // 2
    QStringLiteral("釋初品"), // 3 heading
    QStringLiteral("\t總說=p2.jpg"), // 4
    QStringLiteral("\tcase Case=p1.jpg"), // 5
};

} // namespace

TEST_F(FindingTest, TypingListsEveryNodeContainingTheText)
{
    openWith(kOutline);
    control<QLineEdit>(*form, "TntEdit1")->insert(QStringLiteral("說"));
    EXPECT_EQ(
        entries(), QStringList({ QStringLiteral("序說>0"), QStringLiteral("說如是>1"), QStringLiteral("總說>4") }));
    // The text goes in at the cursor, behind the first character, so the search is now for 說如. 序說
    // and 總說 drop out, and only 說如是 contains the two together.
    control<QLineEdit>(*form, "TntEdit1")->insert(QStringLiteral("如"));
    EXPECT_EQ(entries(), QStringList({ QStringLiteral("說如是>1") }));
    // Case-sensitive, code unit by code unit.
    control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("Case"));
    EXPECT_EQ(entries(), QStringList({ QStringLiteral("case Case>5") }));
    control<QLineEdit>(*form, "TntEdit1")->clear();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FindingTest, ChoosingAResultShowsItsPageScrolledToItsSpot)
{
    openWith(kOutline);
    control<QLineEdit>(*form, "TntEdit1")->insert(QStringLiteral("說"));
    // The matches are nodes 0, 1 and 4, so row 1 is node 1 with its spot at 700, 1800.
    clickEntry(1);
    EXPECT_EQ(form->selectedNode(), 1);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    const int w = control<TFrame1>(*form, "Frame11")->width(), h = control<TFrame1>(*form, "Frame11")->height();
    // The spot is centred across the view and put a quarter of the height from the top, both kept
    // within the scroll range. In a view 800 wide and 600 high that is 700 - 400 = 300 across and
    // 1800 - 150 = 1650 down.
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->horizontalScrollBar()->value(),
        std::clamp(700 - w / 2, 0, control<TFrame1>(*form, "Frame11")->horizontalScrollBar()->maximum()));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->verticalScrollBar()->value(),
        std::clamp(1800 - h / 4, 0, control<TFrame1>(*form, "Frame11")->verticalScrollBar()->maximum()));
    // A heading in the list blanks the page.
    clickEntry(0);
    EXPECT_EQ(form->selectedNode(), 0);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(0, 0));
}

TEST_F(FindingTest, ImageListHasOneEntryPerRun)
{
    openWith({ QStringLiteral("a=p1.jpg"), QStringLiteral("b=p1.jpg|1|1|"), QStringLiteral("heading"),
        QStringLiteral("c=p2.jpg"), QStringLiteral("d=p1.jpg"), QStringLiteral("e="), QStringLiteral("f=|3|4|") });
    QTest::mouseClick(control<QPushButton>(*form, "listjpg"), Qt::LeftButton);
    // Neighbouring notes on one image make a single entry that leads to the first of them: a and b
    // give p1.jpg>0. The same image after another one starts a new entry, hence p1.jpg>4 for d.
    // The heading, e and f name no image and add nothing.
    EXPECT_EQ(
        entries(), QStringList({ QStringLiteral("p1.jpg>0"), QStringLiteral("p2.jpg>3"), QStringLiteral("p1.jpg>4") }));
    clickEntry(1);
    EXPECT_EQ(form->selectedNode(), 3);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p2.jpg"));
}

TEST_F(FindingTest, SortpicSortsTheImageListAndEveryLaterSearch)
{
    openWith({ QStringLiteral("zeta=p2.jpg"), QStringLiteral("alpha=p1.jpg"), QStringLiteral("beta a=p2.jpg") }, true);
    QTest::keyClicks(control<QLineEdit>(*form, "TntEdit1"), QStringLiteral("a"));
    // The setting alone does not sort: until the image list has been asked for, a search keeps the
    // order of the index.
    EXPECT_EQ(
        entries(), QStringList({ QStringLiteral("zeta>0"), QStringLiteral("alpha>1"), QStringLiteral("beta a>2") }));
    QTest::mouseClick(control<QPushButton>(*form, "listjpg"), Qt::LeftButton);
    // The entries are sorted, not merged, so p2.jpg stays twice, with its nodes 0 and 2 in index
    // order.
    EXPECT_EQ(
        entries(), QStringList({ QStringLiteral("p1.jpg>1"), QStringLiteral("p2.jpg>0"), QStringLiteral("p2.jpg>2") }));
    control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("et"));
    // From here on searches are sorted by title as well, which puts node 2 before node 0.
    EXPECT_EQ(entries(), QStringList({ QStringLiteral("beta a>2"), QStringLiteral("zeta>0") }));
}

TEST_F(FindingTest, TheChosenNodeBecomesTheTreesTopRow)
{
    QStringList index;
    // Numbers are padded to three digits, so "note 15" matches exactly 150 to 159, ten entries,
    // and row 3 is note 153. With 300 rows the tree has enough below that note to bring it to the
    // top.
    for (int i = 0; i < 300; ++i)
        index << QStringLiteral("note %1=p1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    openWith(index);
    control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("note 15"));
    ASSERT_EQ(form->matchModel()->rowCount(), 10);
    clickEntry(3); // note 153
    EXPECT_EQ(form->selectedNode(), 153);
    // The point 5, 2 lies in the first visible row of the tree, so the node found there is the top
    // one.
    EXPECT_EQ(control<QTreeView>(*form, "tv")->indexAt(QPoint(5, 2)), form->outlineModel()->indexOfNode(153));
}
