// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and exit: the index, the settings keys, failures reported without losing anything.
#include "readerfixture.h"

#include "ui/frame1.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

using namespace vorundel::test;

using StartExitTest = ReaderTest;

// Opens and closes the reader on small collections and compares the files left behind with those
// it was given. Opening loads data.txt and reports problems through the errors list; closing
// writes the window settings and then, if the outline was loaded whole, the index. Results on disk
// are therefore checked only after close(), and bytes to be compared are read before open(). Here
// there is no index at all: one error is reported, the outline is empty, and closing must not
// create the file.
TEST_F(StartExitTest, WithoutDataTxtTheFullPathIsReportedAndTheWindowOpens)
{
    open();
    ASSERT_EQ(errors.size(), 1);
    const QString path = QDir(collection.path()).absoluteFilePath(QStringLiteral("data.txt"));
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QLatin1Char('.')));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->nodes.count(), 0);
    close();
    EXPECT_FALSE(QFile::exists(collection.file(QStringLiteral("data.txt"))));
    // The window keys are written all the same.
    EXPECT_TRUE(collection.settingsText().contains(QStringLiteral("tv.width=480")))
        << collection.settingsText().toStdString();
}

TEST_F(StartExitTest, AnInvalidLevelShowsThePartAndNeverWritesItBack)
{
    // Three tabs put the second line at level 3 directly after level 0. Loading stops there, so C
    // is left out too, although its own level is valid. Saving this partial outline would lose
    // both lines.
    collection.writeIndex({ QStringLiteral("A=p.jpg"), QStringLiteral("\t\t\tToo deep"), QStringLiteral("C") });
    const QByteArray before = collection.readIndexBytes();
    open();
    ASSERT_EQ(errors.size(), 1);
    // The message the load gives, then where it stopped.
    EXPECT_EQ(errors[0],
        QStringLiteral("Invalid level (3) for item \"Too deep\" (data.txt, line 2). The outline is shown up to line 1 "
                       "and will not be saved."));
    EXPECT_EQ(form->nodes.count(), 1);
    EXPECT_EQ(form->nodes.data(0), 0);
    close();
    EXPECT_EQ(collection.readIndexBytes(), before);
}

TEST_F(StartExitTest, ExitWritesWindowKeysSplittersAndTheIndex)
{
    collection.writeIndex({ QStringLiteral("Head"), QStringLiteral("\tNote=p.jpg|1|2|") });
    open();
    // The sizes differ from the defaults of 480 and 150, so the values found in the settings must
    // come from this window.
    control<QTreeView>(*form, "tv")->setFixedWidth(333);
    control<QWidget>(*form, "Panel2")->setFixedHeight(222);
    form->move(40, 50);
    close();
    const QString ini = collection.settingsText();
    for (const char* key : { "Form1.left=", "Form1.top=", "Form1.width=", "Form1.height=" })
        EXPECT_TRUE(ini.contains(QLatin1String(key))) << key << "\n" << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("tv.width=333")));
    EXPECT_TRUE(ini.contains(QStringLiteral("panel2.height=222")));
    // Head has no record before it to take over, so it is written back with an empty one. The note
    // comes back unchanged.
    EXPECT_EQ(
        collection.readIndexLines(), QStringList({ QStringLiteral("Head="), QStringLiteral("\tNote=p.jpg|1|2|") }));
}

TEST_F(StartExitTest, ARestartRestoresBothSplitters)
{
    collection.writeIndex({ QStringLiteral("A=p.jpg") });
    open();
    EXPECT_EQ(control<QTreeView>(*form, "tv")->width(), 480);
    EXPECT_EQ(control<QWidget>(*form, "Panel2")->height(), 150);
    // Drag both splitters.
    QWidget* s2 = form->findChild<QWidget*>(QStringLiteral("Splitter2"));
    QWidget* s1 = form->findChild<QWidget*>(QStringLiteral("Splitter1"));
    ASSERT_TRUE(s1 && s2);
    // Positions are relative to the splitter. Moving from x 1 to -59 is 60 to the left and widens
    // the outline from 480 to 540; moving the other from y 1 to 41 raises the panel height from
    // 150 to 190.
    QTest::mousePress(s2, Qt::LeftButton, {}, QPoint(1, 5));
    QTest::mouseMove(s2, QPoint(-59, 5));
    QTest::mouseRelease(s2, Qt::LeftButton, {}, QPoint(-59, 5));
    QTest::mousePress(s1, Qt::LeftButton, {}, QPoint(5, 1));
    QTest::mouseMove(s1, QPoint(5, 41));
    QTest::mouseRelease(s1, Qt::LeftButton, {}, QPoint(5, 41));
    const int width = control<QTreeView>(*form, "tv")->width(), height = control<QWidget>(*form, "Panel2")->height();
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 190);
    close();
    open();
    // The new window has only the settings file to take these sizes from.
    EXPECT_EQ(control<QTreeView>(*form, "tv")->width(), width);
    EXPECT_EQ(control<QWidget>(*form, "Panel2")->height(), height);
}

TEST_F(StartExitTest, AReadOnlyIndexIsLoadedAndNeverWritten)
{
    collection.writeIndex({ QStringLiteral("A=p.jpg") });
    const QByteArray before = collection.readIndexBytes();
    // A read-only medium: clearing the mark fails, so the file keeps it. Simulated by a
    // mark that comes back, since the test may not mount; the reader must not write.
    open();
    ::chmod(QFile::encodeName(collection.file(QStringLiteral("data.txt"))).constData(), 0444);
    // The mark was set after open() because a mark found while opening is taken off, as the next
    // test shows. Closing must then leave the bytes alone.
    close();
    EXPECT_EQ(collection.readIndexBytes(), before);
}

TEST_F(StartExitTest, AMarkedReadOnlyIndexOnAWritableDiskLosesTheMarkAndIsRewritten)
{
    collection.writeIndex({ QStringLiteral("A=p.jpg") });
    ::chmod(QFile::encodeName(collection.file(QStringLiteral("data.txt"))).constData(), 0444);
    open();
    close();
    EXPECT_EQ(collection.readIndexLines(), QStringList({ QStringLiteral("A=p.jpg") }));
    // FF FE is the byte order mark of UTF-16 little-endian, the form in which the index is
    // written.
    EXPECT_TRUE(collection.readIndexBytes().startsWith("\xFF\xFE"));
}

TEST_F(StartExitTest, ASettingsFailureAtExitStillWritesTheIndex)
{
    collection.writeIndex({ QStringLiteral("A=p.jpg"), QStringLiteral("B") });
    // The settings file's place is a folder: every write fails.
    QDir().mkpath(collection.file(QStringLiteral("zemorin100.ini")));
    open();
    close();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Unable to write to "))) << errors[0].toStdString();
    // B had no record of its own and takes over the one before it, so B=p.jpg also proves that the
    // index was written after the settings had failed.
    EXPECT_EQ(collection.readIndexLines(), QStringList({ QStringLiteral("A=p.jpg"), QStringLiteral("B=p.jpg") }));
}
