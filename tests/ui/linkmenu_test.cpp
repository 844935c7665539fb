// SPDX-License-Identifier: GPL-3.0-or-later
// The link menu rebuilt from the shown note's references, and what its items and the buttons start.
#include "readerfixture.h"

#include "help/helpwindow.h"
#include "platform/launcher.h"
#include "support/recordinglauncher.h"
#include "ui/outlinemodel.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace vorundel::test;
using vorundel::test::RecordingLauncher;

namespace {

// Reads what the reader would start from a RecordingLauncher, which keeps each command line as a
// list in started. SetUp registers it, writes an index with one kind of title per node and opens
// the window. The tests then click a node, which refills PopupMenu1 when the node is a note, and
// trigger the actions by position. The Zelph item is the exception: it shows the shared help
// window and starts nothing. The registered launcher is a fixture member, so TearDown has to take
// it back.
class LinkMenuTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        vorundel::setLauncher(&launcher);
        // No line is indented, so the numbers at the right are both the positions here and the
        // node numbers passed to clickNode. Node 3 has no "=" part and is therefore a heading,
        // even though its title holds a reference.
        collection.writeIndex({
            QStringLiteral("Plain title=A0001.jpg"), // 0
            QStringLiteral("Two refs（大正25，57a）and（大正25，102c）=A0001.jpg|5|5|"), // 1
            QStringLiteral("One digit（大正25，7b）=A0002.jpg"), // 2
            QStringLiteral("Heading（大正25，9a）"), // 3
            QStringLiteral("Broken（大正25，x7a）（大正25，57）（大正25，57d）=A0001.jpg"), // 4
            QStringLiteral("Hostile=a b;$(touch pwned)&'q\".jpg"), // 5
        });
        open();
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture and must not outlive it.
        vorundel::setLauncher(nullptr);
        ReaderTest::TearDown();
    }
    QStringList captions() const
    {
        QStringList c;
        for (QAction* a : control<QMenu>(*form, "PopupMenu1")->actions())
            c << a->text();
        return c;
    }
    // Actions without data are left out, so this list is shorter than captions(): "View PDF"
    // carries no tag, and node 1 gives five captions but four tags.
    QList<int> tags() const
    {
        QList<int> t;
        for (QAction* a : control<QMenu>(*form, "PopupMenu1")->actions())
            if (a->data().isValid())
                t << a->data().toInt();
        return t;
    }
    // Item 0 is "View PDF"; after it come two items per reference, Ardexon then Zelph. With two
    // references, item 3 is therefore the Ardexon item of the second. The index must be within the
    // menu as it stands now.
    QAction* item(int i) const { return control<QMenu>(*form, "PopupMenu1")->actions().at(i); }
    RecordingLauncher launcher;
};

} // namespace

TEST_F(LinkMenuTest, MenuFollowsTheShownNote)
{
    struct Case {
        const char* name;
        int node;
        QStringList captions;
        QList<int> tags;
    };
    // Both items of a reference share one tag, and the expected values agree with page * 4 plus 1,
    // 2 or 3 for a, b or c: 57a gives 229, 102c gives 411 and 7b gives 30. The order of the rows
    // matters: the heading row expects the menu left by the row before it. In the last row a page
    // with a letter in front, one without a column and one with column d add no items, and the
    // items of 7b are gone.
    const Case cases[] = {
        { "no reference", 0, { QStringLiteral("View PDF") }, {} },
        { "57a and 102c", 1,
            { QStringLiteral("View PDF"), QStringLiteral("Ardexon 連接 Ardexon T1509,Pg:57a"),
                QStringLiteral("Zelph 連接 ZELPH T1509,Pg:25-57a"),
                QStringLiteral("Ardexon 連接 Ardexon T1509,Pg:102c"),
                QStringLiteral("Zelph 連接 ZELPH T1509,Pg:25-102c") },
            { 229, 229, 411, 411 } },
        { "one digit page", 2,
            { QStringLiteral("View PDF"), QStringLiteral("Ardexon 連接 Ardexon T1509,Pg:7b"),
                QStringLiteral("Zelph 連接 ZELPH T1509,Pg:25-7b") },
            { 30, 30 } },
        { "a heading keeps the previous menu", 3,
            { QStringLiteral("View PDF"), QStringLiteral("Ardexon 連接 Ardexon T1509,Pg:7b"),
                QStringLiteral("Zelph 連接 ZELPH T1509,Pg:25-7b") },
            { 30, 30 } },
        { "malformed references are skipped", 4, { QStringLiteral("View PDF") }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickNode(c.node);
        EXPECT_EQ(captions(), c.captions);
        EXPECT_EQ(tags(), c.tags);
    }
}

TEST_F(LinkMenuTest, ItemsStartTheSearchServiceAndTheHelpEdition)
{
    clickNode(1);
    item(3)->trigger(); // Ardexon, 102c
    ASSERT_EQ(launcher.started.size(), 1);
    // The number in the address is built from the reference 大正25，102c: volume 25, page 102 as 0102
    // and column c as 03.
    EXPECT_EQ(launcher.started[0],
        QStringList({ QStringLiteral("xdg-open"),
            QStringLiteral("http://127.0.0.1:8080/ardexon/taishorefer.csp?taisho_link=25010203") }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The service address is a collection's setting: a file: or other address would have the desktop
// open one of the user's files.
TEST_F(LinkMenuTest, AServiceAddressOtherThanHttpIsNotOpenedAndTheSettingIsNamed)
{
    // The closing # would turn whatever is appended into a fragment, so the address would still
    // lead to the file before it.
    for (const char* address : { "file:///etc/passwd#", "file:///proc/self/cwd/x.desktop#", "ftp://127.0.0.1" }) {
        SCOPED_TRACE(address);
        // SetUp has already opened a window; it is closed so that the next open() reads the
        // settings written here.
        close();
        collection.writeSettings(QStringLiteral("[taisho]\r\nservice=%1\r\n").arg(QLatin1String(address)));
        // Both lists grow over the whole test, so they are emptied for the counts below to belong
        // to this address alone.
        errors.clear();
        launcher.started.clear();
        open();
        clickNode(1);
        item(3)->trigger(); // Ardexon, 102c
        EXPECT_TRUE(launcher.started.isEmpty()) << launcher.started.value(0).join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(errors.size(), 1);
        // The message has to give the refused address as well as the setting and section it came
        // from, so that the user can find the line to change.
        EXPECT_TRUE(errors[0].contains(QLatin1String(address))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("\"service\" in section \"taisho\"")));
        // Opening the PDF does not depend on the service address. The count is 1 because the
        // refused item left no record.
        item(0)->trigger(); // "View PDF" still opens from the same menu
        EXPECT_EQ(launcher.started.size(), 1);
    }
}

TEST_F(LinkMenuTest, ViewPdfDoesNothingBeforeANoteOrOnAHeading)
{
    // No node has been clicked yet, so there is no picture to derive a PDF from.
    item(0)->trigger();
    EXPECT_TRUE(launcher.started.isEmpty());
    // A note with a picture is shown before the heading; if its image name were still in use, the
    // action would open A0002.pdf.
    clickNode(2);
    clickNode(3);
    form->findChild<QAction*>(QStringLiteral("openpdf1"))->trigger();
    EXPECT_TRUE(launcher.started.isEmpty());
    // Back on the note the same item works again, and the image name A0002.jpg becomes
    // pdf/A0002.pdf.
    clickNode(2);
    item(0)->trigger();
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0],
        QStringList(
            { QStringLiteral("xdg-open"), QDir(collection.path()).absoluteFilePath(QStringLiteral("pdf/A0002.pdf")) }));
}

TEST_F(LinkMenuTest, AHostileImageNameStaysOneArgument)
{
    clickNode(5);
    item(0)->trigger();
    ASSERT_EQ(launcher.started.size(), 1);
    // Two entries, the program and one path: the blank, the semicolon and the quotes in the name
    // have not split it. Only the ending changes, from .jpg to .pdf.
    ASSERT_EQ(launcher.started[0].size(), 2);
    EXPECT_EQ(launcher.started[0][1],
        QDir(collection.path()).absoluteFilePath(QStringLiteral("pdf/a b;$(touch pwned)&'q\".pdf")));
}

TEST_F(LinkMenuTest, VolumeButtonsGoByTagNotName)
{
    struct Case {
        const char* button;
        const char* pdf;
    };
    // Apart from Button1 the number in the name differs from the volume: Button4 opens volume 3,
    // Button3 opens 4 and Button9 opens 10. A handler that took the digits from the name would
    // open the wrong file.
    const Case cases[] = { { "Button1", "pdf/zemorin1.pdf" }, { "Button4", "pdf/zemorin3.pdf" },
        { "Button3", "pdf/zemorin4.pdf" }, { "Button9", "pdf/zemorin10.pdf" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        launcher.started.clear();
        auto* b = form->findChild<QPushButton*>(QLatin1String(c.button));
        // A null button would crash the click below, so a wrong name ends the test here.
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(launcher.started.size(), 1);
        EXPECT_EQ(launcher.started[0][1], QDir(collection.path()).absoluteFilePath(QLatin1String(c.pdf)));
    }
    launcher.started.clear();
    // Button11 stands outside the volume numbering and opens the collection's readme.html.
    QTest::mouseClick(control<QPushButton>(*form, "Button11"), Qt::LeftButton);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0][1], QDir(collection.path()).absoluteFilePath(QStringLiteral("readme.html")));
}

TEST_F(LinkMenuTest, RightClickOpensTheMenuWithoutChangingTheSelection)
{
    clickNode(1);
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // tree itself. The row hit is node 0 while node 1 is selected, which would reveal a changed
    // selection.
    const QRect r = control<QTreeView>(*form, "tv")->visualRect(form->outlineModel()->indexOfNode(0));
    QTest::mouseClick(control<QTreeView>(*form, "tv")->viewport(), Qt::RightButton, {}, r.center());
    EXPECT_EQ(form->selectedNode(), 1);
    EXPECT_TRUE(control<QMenu>(*form, "PopupMenu1")->isVisible());
    // The popup is still open after the click has returned and would otherwise stay up into the
    // teardown.
    control<QMenu>(*form, "PopupMenu1")->hide();
}

TEST_F(LinkMenuTest, ZelphItemOpensTheHelpWindowOnTheCollectionsChm)
{
    clickNode(1);
    item(2)->trigger(); // Zelph, 57a; the collection has no CHM file
    vorundel::HelpWindow* help = vorundel::HelpWindow::shared();
    EXPECT_TRUE(help->isVisible());
    // The missing file is reported inside the help window, so its text must name the full path
    // looked for: T25n1509.chm for volume 25 and T1509.
    const QString shown = help->browser()->toPlainText();
    EXPECT_TRUE(shown.contains(QDir(collection.path()).absoluteFilePath(QStringLiteral("T25n1509.chm"))))
        << shown.toStdString();
    EXPECT_TRUE(launcher.started.isEmpty());
    // The help window is shared and not owned by the fixture, so it is hidden by hand.
    help->hide();
}
