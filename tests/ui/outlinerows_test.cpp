// SPDX-License-Identifier: GPL-3.0-or-later
// A big outline's tree: a screenful of top-level rows for the first paint, all of them right after.
#include "readerfixture.h"

#include "ui/matchmodel.h"
#include "ui/outlinemodel.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace vorundel::test;
using vorundel::OutlineModel;

namespace {

class OutlineRowsTest : public ReaderTest {
protected:
    // n top-level headings, each with one note; the last heading's title is unique.
    void writeHeadings(int n)
    {
        QStringList lines;
        for (int i = 0; i < n; ++i) {
            lines << (i == n - 1 ? QStringLiteral("最後一卷") : QStringLiteral("卷%1").arg(i));
            lines << QStringLiteral("\t說%1=p1.jpg|10|20|").arg(i);
        }
        collection.writeIndex(lines);
        collection.addPage(QStringLiteral("p1.jpg"), 300, 400);
    }
    int topRows() const { return control<QTreeView>(*form, "tv")->model()->rowCount(); }
};

} // namespace

TEST_F(OutlineRowsTest, TheTreeHasEveryTopLevelRowOnceItHasPainted)
{
    struct Case {
        int headings;
        int beforePaint; // what the tree has been told of when the window first paints
    };
    for (const Case c : { Case { 10, 10 }, Case { OutlineModel::kRowsAtOnce, OutlineModel::kRowsAtOnce },
             Case { 1000, OutlineModel::kRowsAtOnce } }) {
        SCOPED_TRACE(c.headings);
        writeHeadings(c.headings);
        form = std::make_unique<TForm1>(collection.path());
        EXPECT_EQ(topRows(), c.beforePaint);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return topRows() == c.headings; })) << topRows();
        // The scroll bar spans every row: the last one can be scrolled to the top.
        control<QTreeView>(*form, "tv")->scrollToBottom();
        const QModelIndex last = control<QTreeView>(*form, "tv")->model()->index(c.headings - 1, 0);
        EXPECT_TRUE(control<QTreeView>(*form, "tv")
                        ->viewport()
                        ->rect()
                        .intersects(control<QTreeView>(*form, "tv")->visualRect(last)));
        close();
    }
}

TEST_F(OutlineRowsTest, ANoteBeyondTheFirstRowsCanBeChosenBeforeTheTreeHasThem)
{
    writeHeadings(1000);
    form = std::make_unique<TForm1>(collection.path()); // not shown: nothing painted yet
    ASSERT_EQ(topRows(), OutlineModel::kRowsAtOnce);
    // Found by its title and chosen in the match list: the tree shows it as the current node.
    control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("最後一卷"));
    ASSERT_EQ(form->matchModel()->rowCount(), 1);
    control<QListView>(*form, "lbMatch")->setCurrentIndex(form->matchModel()->index(0));
    form->lbMatchClick();
    const int lastHeading = 2 * 999;
    EXPECT_EQ(OutlineModel::nodeOf(control<QTreeView>(*form, "tv")->currentIndex()), lastHeading);
    EXPECT_EQ(topRows(), 1000);
    // A child of a late heading maps to its own row under it.
    const QModelIndex child = form->outlineModel()->indexOfNode(lastHeading + 1);
    EXPECT_EQ(OutlineModel::nodeOf(child.parent()), lastHeading);
}
