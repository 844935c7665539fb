// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window ends the session while the help window stays open on its own.
#include "collection.h"
#include "readerfixture.h"

#include "platform/collectionlock.h"
#include "ui/frame1.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vorundel::test;

namespace {

const QString kChild = QStringLiteral(VORUNDEL_BUILD_DIR "/readerchild");

// Reads the child's stdout until a line, or until it ends or 20 s pass.
bool waitForLine(QProcess& p, QByteArray& out, const QByteArray& line)
{
    while (!out.contains(line + '\n')) {
        if (!p.waitForReadyRead(20000))
            return false;
        out += p.readAllStandardOutput();
    }
    return true;
}

} // namespace

TEST(HelpWindowExitTest, ClosingTheMainWindowSavesAndFreesTheCollectionWhileHelpStaysOpen)
{
    Collection collection;
    collection.writeIndex(
        { QStringLiteral("Part"), QStringLiteral("\tFirst=p1.jpg"), QStringLiteral("\tSecond=p1.jpg") });
    collection.addPage(QStringLiteral("p1.jpg"), 400, 600);
    collection.writeSettings(QStringLiteral("[system]\r\nadmin=1\r\n"));
    const QString index = collection.file(QStringLiteral("data.txt"));

    QProcess first;
    first.start(kChild,
        { collection.path(), QStringLiteral("1:10:20"), QStringLiteral("--then"), QStringLiteral("close-main") });
    QByteArray out;
    ASSERT_TRUE(waitForLine(first, out, "main closed"))
        << out.toStdString() << first.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << "the help window keeps the process";
    // FormDestroy has run: the index holds the mark, the journal is gone, the lock is free.
    EXPECT_EQ(collection.readIndexLines(),
        QStringList(
            { QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|10|20|"), QStringLiteral("\tSecond=p1.jpg") }));
    EXPECT_FALSE(QFile::exists(index + QStringLiteral(".marks")));
    EXPECT_TRUE(vorundel::CollectionLock(index).held());

    // A second reader opens the collection writable: its mark is saved, and nothing says it is held.
    QProcess second;
    second.start(
        kChild, { collection.path(), QStringLiteral("2:30:40"), QStringLiteral("--then"), QStringLiteral("close") });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "ready\n");
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|10|20|"),
            QStringLiteral("\tSecond=p1.jpg|30|40|") }));

    // Closing the help window ends the first process, which writes nothing more.
    const QByteArray saved = collection.readIndexBytes();
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    out += first.readAllStandardOutput();
    EXPECT_EQ(out, "ready\nmain closed\n");
    EXPECT_EQ(collection.readIndexBytes(), saved);
}

using ClosedWindowTest = ReaderTest;

// Closed with pages still being decoded: what the decoder delivers afterwards reaches nothing of
// the session FormDestroy has closed (the sanitizer build sees any touch of the cleared records).
TEST_F(ClosedWindowTest, PagesArrivingAfterTheCloseAreDropped)
{
    collection.writeIndex({ QStringLiteral("Part"), QStringLiteral("\tFirst=p1.jpg|10|20|"),
        QStringLiteral("\tSecond=p2.jpg|10|20|"), QStringLiteral("\tThird=p3.jpg|10|20|") });
    for (const char* page : { "p1.jpg", "p2.jpg", "p3.jpg" })
        collection.addPage(QLatin1String(page), 1200, 1600);
    open();
    clickNode(2, Wait::no); // its page and the neighbours' are decoded on the worker
    form->close();
    EXPECT_TRUE(waitForReadAhead(*form));
    QCoreApplication::processEvents();
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty()) << "no page shown after the close";
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ QStringLiteral("Part="), QStringLiteral("\tFirst=p1.jpg|10|20|"),
            QStringLiteral("\tSecond=p2.jpg|10|20|"), QStringLiteral("\tThird=p3.jpg|10|20|") }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
