// SPDX-License-Identifier: GPL-3.0-or-later
// The editor mode: a click on the page stores the spot of the selected note and moves on.
#include "readerfixture.h"

#include "ui/frame1.h"

#include <QTest>

using namespace vorundel::test;

namespace {

class EditorModeTest : public ReaderTest {
protected:
    void openWith(bool admin, const QStringList& index)
    {
        collection.writeIndex(index);
        collection.addPage(QStringLiteral("p1.jpg"), 1200, 1600);
        if (admin)
            collection.writeSettings(QStringLiteral("[system]\r\nadmin=1\r\n"));
        open();
    }
};

} // namespace

TEST_F(EditorModeTest, ClickStoresTheSpotAdvancesAndReachesTheFileAtExit)
{
    openWith(true,
        { QStringLiteral("Part"), QStringLiteral("\tFirst=p1.jpg"), QStringLiteral("\t\tChild=old.jpg|1|1|"),
            QStringLiteral("Next part") });
    clickNode(1);
    clickPage(350, 1200);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[1])), QStringLiteral("p1.jpg|350|1200|"));
    // The next node in pre-order is the first child, and it is shown.
    EXPECT_EQ(form->selectedNode(), 2);
    // The shown page is attached to the child, whose record named another image.
    clickPage(40, 50);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[2])), QStringLiteral("p1.jpg|40|50|"));
    EXPECT_EQ(form->selectedNode(), 3);
    // A heading takes no mark; it keeps the record it inherited at start-up.
    clickPage(60, 70);
    EXPECT_EQ(form->selectedNode(), 3);
    close();
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|350|1200|"),
            QStringLiteral("\t\tChild=p1.jpg|40|50|"), QStringLiteral("Next part=old.jpg|1|1|") }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EditorModeTest, TheLastNodeStaysSelected)
{
    openWith(true, { QStringLiteral("A=p1.jpg"), QStringLiteral("B=p1.jpg") });
    clickNode(1);
    clickPage(10, 20);
    EXPECT_EQ(form->selectedNode(), 1);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[1])), QStringLiteral("p1.jpg|10|20|"));
}

TEST_F(EditorModeTest, OutsideEditorModeClicksDoNothing)
{
    openWith(false, { QStringLiteral("A=p1.jpg"), QStringLiteral("B=p1.jpg") });
    clickNode(0);
    clickPage(10, 20);
    EXPECT_EQ(form->selectedNode(), 0);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[0])), QStringLiteral("p1.jpg"));
}

TEST_F(EditorModeTest, AMissingFirstImageStoresAnEmptyName)
{
    openWith(true, { QStringLiteral("A=gone.jpg"), QStringLiteral("B=p1.jpg") });
    clickNode(0);
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
    // The design-sized empty control still takes the click.
    clickPage(30, 40);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[0])), QStringLiteral("|30|40|"));
    EXPECT_EQ(form->selectedNode(), 1);
}
