// SPDX-License-Identifier: GPL-3.0-or-later
// The first page after start-up is placed by the same rule as every later one, although the page
// view only takes the picture's size (and its scroll bars) as the picture arrives.
#include "readerfixture.h"

#include "support/queuedcalls.h"
#include "ui/frame1.h"
#include "ui/image.h"
#include "ui/matchmodel.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace vorundel::test;

inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace {

const QStringList kOutline = {
    QStringLiteral("Heading"), // 0
    QStringLiteral("\t[Right edge=p1.jpg|300|400|"), // 1
    QStringLiteral("\tSpot=p2.jpg|1100|1400|"), // 2
};

class FirstPageTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        collection.writeIndex(kOutline);
        collection.addPage(QStringLiteral("p1.jpg"), 1000, 1300);
        collection.addPage(QStringLiteral("p2.jpg"), 1500, 2000);
        // The bounds the window had when it was closed last.
        collection.writeSettings(
            QStringLiteral("[window]\r\nForm1.left=30\r\nForm1.top=40\r\nForm1.width=785\r\nForm1.height=501\r\n"));
        open();
    }
    void clickImageListEntry(int row)
    {
        QTest::mouseClick(control<QPushButton>(*form, "listjpg"), Qt::LeftButton);
        const QModelIndex index = form->matchModel()->index(row);
        QTest::mouseClick(control<QListView>(*form, "lbMatch")->viewport(), Qt::LeftButton, {},
            control<QListView>(*form, "lbMatch")->visualRect(index).center());
        EXPECT_TRUE(waitForPicture(*form));
    }
    // The ranges the page view must have for the picture it shows.
    QSize pictureRange() const
    {
        const QSize picture = control<TFrame1>(*form, "Frame11")->Image1->size(),
                    view = control<TFrame1>(*form, "Frame11")->viewport()->size();
        return { std::max(0, picture.width() - view.width()), std::max(0, picture.height() - view.height()) };
    }
};

} // namespace

TEST_F(FirstPageTest, TheFirstClickPlacesThePageByTheRule)
{
    enum class How { tree, imageList };
    struct Case {
        const char* name;
        How how;
        int node; // the note clicked, or the image list's row leading to it
        bool topRight;
    };
    const Case cases[] = {
        { "a [ note in the tree goes to the right edge", How::tree, 1, true },
        { "a [ note from the image list goes to the right edge", How::imageList, 0, true },
        { "a spot in the tree", How::tree, 2, false },
        { "a spot from the image list", How::imageList, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        close();
        collection.writeIndex(kOutline); // closing wrote the heading back with a record
        open();
        ASSERT_EQ(form->size(), QSize(785, 501));
        if (c.how == How::tree)
            clickNode(c.node);
        else
            clickImageListEntry(c.node);
        ASSERT_FALSE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
        const QPoint shown(hScroll(), vScroll());
        // The view lays itself out for the picture by queued events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QSize(hMax(), vMax()) == pictureRange(); }))
            << hMax() << "x" << vMax() << " for a picture that needs " << pictureRange().width() << "x"
            << pictureRange().height();
        ASSERT_TRUE(runQueuedCalls());
        const QSize range = pictureRange();
        if (c.topRight) {
            EXPECT_GT(range.width(), 0);
            EXPECT_EQ(shown, QPoint(range.width(), 0));
        } else {
            const int w = control<TFrame1>(*form, "Frame11")->width(), h = control<TFrame1>(*form, "Frame11")->height();
            EXPECT_EQ(
                shown, QPoint(std::clamp(1100 - w / 2, 0, range.width()), std::clamp(1400 - h / 4, 0, range.height())));
        }
        EXPECT_EQ(QPoint(hScroll(), vScroll()), shown) << "the page moved after it was placed";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
