// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user left off: the note, scroll and zoom reopened per collection, dropped when the
// line says something else, never written by a second reader or with resume=0; the window's
// bounds kept on the screen, maximised remembered, full screen not.
#include "readerfixture.h"

#include "settings/collectionfolder.h"
#include "settings/inifile.h"
#include "ui/frame1.h"
#include "ui/outlinemodel.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeView>

using namespace vorundel::test;
using vorundel::OutlineModel;
using vorundel::ZoomMode;

namespace {

// Checks what a reader window remembers when it closes and what the next one brings back. The
// tests share this small index, where a line's position in the list is its node number, and leave
// and reopen windows through readAndLeave() and reopen(). The index is written again before a
// reopening, because closing a window rewrites it and the remembered place depends on what the
// line says. Later tests cover window bounds, a second reader, closing during decoding, another
// collection and a large outline.
const QStringList kIndex = {
    QStringLiteral("Part A"), // 0
    QStringLiteral("\tOne=p1.jpg|500|600|"), // 1
    QStringLiteral("Part B"), // 2
    QStringLiteral("\tChapter"), // 3
    QStringLiteral("\t\tThree=p1.jpg|900|900|"), // 4
};

// A file that cannot be opened reads as empty, so a missing configuration and an empty one compare
// equal.
QByteArray configBytes()
{
    QFile f(vorundel::readerConfigPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ResumeTest : public ReaderTest {
protected:
    void SetUp() override
    {
        // The base goes first, so errors are collected from the start.
        ReaderTest::SetUp();
        collection.writeIndex(kIndex);
        collection.addPage(QStringLiteral("p1.jpg"), 2000, 3000);
    }
    // Opens, reads note 4 at 50 %, scrolled to a place of the user's own, and closes.
    void readAndLeave()
    {
        collection.writeIndex(kIndex);
        open();
        // The zoom is set before the click. At 50 % the 2000 by 3000 page comes to 1000 by 1500.
        // The scroll follows once clickNode() has seen the page arrive, so the place left is 120,
        // 340 and not one that opening the note chose.
        control<TFrame1>(*form, "Frame11")->setLook({ ZoomMode::percent, 50 });
        clickNode(4);
        control<TFrame1>(*form, "Frame11")->scrollTo(120, 340);
        close();
    }
    void reopen()
    {
        collection.writeIndex(kIndex); // the exit wrote the headings' inherited records
        open();
        // Nothing may be pending yet when the first wait looks, if the resumed note has not asked
        // for its page. Processing events lets such a request be made, and the second wait covers
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return waitForPicture(*form); }));
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitForPicture(*form));
    }
};

} // namespace

TEST_F(ResumeTest, TheNoteScrollAndZoomComeBackWhereTheLineStillSaysTheSame)
{
    readAndLeave();
    reopen();
    EXPECT_EQ(form->selectedNode(), 4);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    EXPECT_EQ(QPoint(hScroll(), vScroll()), QPoint(120, 340));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().mode, ZoomMode::percent);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().percent, 50);
    // Node 3 is the heading above note 4, so it must be open for the note to be seen in the tree.
    EXPECT_TRUE(control<QTreeView>(*form, "tv")->isExpanded(form->outlineModel()->indexOfNode(3)));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ResumeTest, NothingIsReopenedWhenTheLineChangedOrResumeIsOff)
{
    struct Case {
        const char* name;
        QStringList index; // at the next start
        bool resumeOff;
    };
    QStringList changed = kIndex;
    // Node 4 still exists here and has the same page and mark; only its title differs, so the node
    // number alone must not be enough to resume.
    changed[4] = QStringLiteral("\t\tThree, rewritten=p1.jpg|900|900|");
    // Keeps nodes 0 to 2, which leaves the remembered node 4 past the end.
    const QStringList shorter = kIndex.mid(0, 3);
    const Case cases[] = {
        { "the line says something else", changed, false },
        { "the index is shorter", shorter, false },
        { "resume=0", kIndex, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the place an earlier case remembered, and its resume=0, so each case starts
        // without a configuration.
        QFile::remove(vorundel::readerConfigPath());
        if (c.resumeOff)
            vorundel::IniFile(vorundel::readerConfigPath())
                .WriteInteger(QStringLiteral("reader"), QStringLiteral("resume"), 0);
        readAndLeave();
        if (c.resumeOff) {
            // The space after the word keeps the setting's own "resume=0" from matching.
            EXPECT_FALSE(configBytes().contains("resume ")) << "nothing written with resume=0";
        }
        collection.writeIndex(c.index);
        open();
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitForPicture(*form));
        EXPECT_EQ(form->selectedNode(), -1);
        EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
        close();
    }
}

TEST_F(ResumeTest, ASecondReadOnlyReaderRemembersNothing)
{
    readAndLeave();
    reopen();
    // Taken after the first window has resumed, so a later difference comes from the second one.
    const QByteArray before = configBytes();
    {
        // The block closes the second window before the bytes are compared, so anything it writes
        // on closing counts too. It selects another note, changes the zoom and is maximised, to
        // give it something to remember.
        TForm1 second(collection.path());
        second.show();
        QCoreApplication::processEvents();
        second.selectNode(1);
        second.tvClick();
        ASSERT_TRUE(waitForPicture(second));
        control<TFrame1>(second, "Frame11")->setLook({ ZoomMode::fitPage });
        second.showMaximized();
    }
    EXPECT_EQ(configBytes(), before);
    EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(QLatin1String("another window")));
}

TEST_F(ResumeTest, BoundsAreKeptOnTheScreenAndMaximisedIsRemembered)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect saved;
        QRect expected;
    };
    // QRect::right() is the last column inside, hence 599 for a width of 600. On an area from 0 to
    // 799, the left edge is 799 - 599 = 200, and 200 + 600 ends exactly at the screen's edge.
    // Moving a window in keeps its size; only one larger than the screen is cut down.
    const Case cases[] = {
        { "larger than the screen", { 0, 0, 3200, 1962 }, area },
        { "off the screen", { 5000, 4000, 600, 400 }, { area.right() - 599, area.bottom() - 399, 600, 400 } },
        { "above and left of it", { -900, -50, 500, 300 }, { area.left(), area.top(), 500, 300 } },
        { "within it, as saved", { 20, 30, 500, 300 }, { 20, 30, 500, 300 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        collection.writeSettings(QStringLiteral("[window]\r\nForm1.left=%1\r\nForm1.top=%2\r\nForm1.width=%3\r\n"
                                                "Form1.height=%4\r\n")
                                     .arg(c.saved.x())
                                     .arg(c.saved.y())
                                     .arg(c.saved.width())
                                     .arg(c.saved.height()));
        // Not shown: the bounds are expected to be in place once the constructor returns.
        form = std::make_unique<TForm1>(collection.path());
        EXPECT_EQ(QRect(form->pos(), form->size()), c.expected);
        close();
    }

    // Maximised: the normal bounds are saved as normal bounds, and it opens maximised again.
    collection.writeSettings(QStringLiteral("[window]\r\nForm1.left=20\r\nForm1.top=30\r\nForm1.width=640\r\n"
                                            "Form1.height=420\r\n"));
    open();
    form->showMaximized();
    // The window system may apply the new state later, so it is waited for before closing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
    close();
    const vorundel::IniFile settings(collection.file(QStringLiteral("zemorin100.ini")));
    // Still the 640 by 420 from before, not the maximised size.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("window"), QStringLiteral("Form1.width"), 0), 640);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("window"), QStringLiteral("Form1.height"), 0), 420);
    open();
    EXPECT_TRUE(form->isMaximized());
    // Full screen is left as it came: the next start is maximised, not full screen.
    form->showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isFullScreen(); }));
    close();
    open();
    EXPECT_FALSE(form->isFullScreen());
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("window"), QStringLiteral("Form1.width"), 0), 640);
}

TEST_F(ResumeTest, APageStillOnItsWayWhenTheWindowClosesIsDropped)
{
    // The resumed note's page is decoded after the window is up; closing may come first.
    readAndLeave();
    collection.writeIndex(kIndex);
    open();
    // Runs the destroy steps while the form object still exists, then lets the decoder finish, so
    // that a late page is delivered to a closed window. The index must still have its five lines.
    form->FormDestroy();
    ASSERT_TRUE(waitForReadAhead(*form));
    EXPECT_EQ(collection.readIndexLines().size(), kIndex.size());
}

TEST_F(ResumeTest, AnotherCollectionOpenedInTheWindowIsReopenedWhereItWasLeft)
{
    Collection other; // from here on both use its configuration folder
    other.writeIndex(kIndex);
    other.addPage(QStringLiteral("p1.jpg"), 2000, 3000);
    // open() is tied to the fixture's own collection, so the window on the other one is built
    // here.
    form = std::make_unique<TForm1>(other.path());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    clickNode(4);
    close();

    open();
    EXPECT_EQ(form->selectedNode(), -1) << "this collection was never left anywhere";
    form->openCollection(other.path());
    ASSERT_TRUE(waitForPicture(*form));
    EXPECT_EQ(form->selectedNode(), 4);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
}

TEST_F(ResumeTest, ANoteDeepInABigOutlineIsReopenedOnceItsRowsAreThere)
{
    // More top-level rows than the tree is given before its first paint.
    QStringList big;
    for (int i = 0; i < 3 * OutlineModel::kRowsAtOnce; ++i)
        big << QStringLiteral("Heading %1").arg(i);
    // The tab puts the note under the last heading, as the very last row. If 100 rows were given
    // at once, the headings would be nodes 0 to 299 and the note node 300.
    big << QStringLiteral("\tLast=p1.jpg|900|900|");
    const int last = int(big.size()) - 1;
    collection.writeIndex(big);
    open();
    clickNode(last);
    control<TFrame1>(*form, "Frame11")->scrollTo(30, 700);
    close();
    collection.writeIndex(big);
    open();
    // The selection can come only after the note's row is in the tree, so it is waited for before
    // the page; with no note selected, waiting for the page could end at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->selectedNode() == last; }));
    ASSERT_TRUE(waitForPicture(*form));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.jpg"));
    EXPECT_EQ(QPoint(hScroll(), vScroll()), QPoint(30, 700));
    EXPECT_FALSE(form->outlineModel()->holdsRowsBack());
}
