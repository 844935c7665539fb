// SPDX-License-Identifier: GPL-3.0-or-later
// A collection copied from a Windows disk: names in any case, a CP950 index, the settings file as found.
#include "readerfixture.h"

#include "support/queuedcalls.h"
#include "support/recordinglauncher.h"
#include "support/windowstext.h"
#include "ui/frame1.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace vorundel::test;
using vorundel::test::RecordingLauncher;
using vorundel::test::windowsText;

namespace {

// Checks that the reader finds files whose names differ in case from the ones it asks for, saves
// into those same files, and leaves an index it cannot decode untouched. The fixture lays out
// pages, PDFs and read-me; a test then adds DATA.TXT and, where it needs one, a settings file,
// because both must exist before open(). Clicks drive the form, and results are read from its
// controls, the errors list and the launcher's record of started commands. Files on disk are
// compared after close(), once saving is over.
const char* const kIndex = "第一卷\r\n"
                           "\t序（大正25，57a）=p1.bmp|10|20|\r\n"
                           "\t緣起=A0002.jpg\r\n";

class WindowsDiskTest : public ReaderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below alter files inside the collection it
        // prepares.
        ReaderTest::SetUp();
        vorundel::setLauncher(&launcher);
        // Upper-case names, as on a CD made on Windows; the marker too.
        QFile::remove(collection.file(QStringLiteral("zemorin100.txt")));
        // With the lower-case marker left in place, a case-sensitive file system would hold both
        // spellings, and the upper-case one would not be put to the test.
        collection.writeFile(QStringLiteral("ZEMORIN100.TXT"), "marker\r\n");
        // The two pictures differ in size, so the size of Image1 later tells which of them was
        // loaded.
        page(QStringLiteral("Img/P/P1.BMP"), 900, 1200, "BMP");
        page(QStringLiteral("Img/A/a0002.JPG"), 700, 800, "JPG");
        collection.writeFile(QStringLiteral("PDF/Zemorin1.PDF"), "%PDF-1.4\n");
        collection.writeFile(QStringLiteral("PDF/P1.pdf"), "%PDF-1.4\n");
        // A decoy: it differs from ReadMe.HTML in its extension and not only in case, so a match
        // that is too loose would open the wrong file.
        collection.writeFile(QStringLiteral("README.HTM"), "<p>not the read-me</p>");
        collection.writeFile(QStringLiteral("ReadMe.HTML"), "<p>read me</p>");
    }
    void TearDown() override
    {
        // The launcher is a member and dies with the fixture, so the pointer handed out in SetUp()
        // is withdrawn first.
        vorundel::setLauncher(nullptr);
        ReaderTest::TearDown();
    }
    // Returns void because ASSERT_TRUE requires it. A failed save during SetUp() is a fatal
    // failure, which keeps the test body from running.
    void page(const QString& relative, int width, int height, const char* format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // QImage::save() does not create missing folders.
        QDir().mkpath(QFileInfo(collection.file(relative)).path());
        ASSERT_TRUE(image.save(collection.file(relative), format));
    }
    QByteArray read(const QString& name) const
    {
        QFile f(collection.file(name));
        // A missing file and an empty one both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists names exactly as stored, so a lower-case twin created beside an upper-case file shows
    // up here.
    QStringList entries() const { return QDir(collection.path()).entryList(QDir::Files, QDir::Name); }
    QString shownTitle(int node) const { return QString::fromStdU16String(std::u16string(form->nodes.text(node))); }

    RecordingLauncher launcher;
};

} // namespace

TEST_F(WindowsDiskTest, OpensShowsEveryPageAndTitleAndWritesBackTheFilesItRead)
{
    collection.writeFile(QStringLiteral("DATA.TXT"), QByteArray::fromStdString(windowsText("CP950", kIndex)));
    collection.writeFile(QStringLiteral("Zemorin100.INI"), "[window]\r\ntv.width=333\r\n");
    open();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(form->nodes.count(), 3);
    EXPECT_EQ(shownTitle(1), QStringLiteral("序（大正25，57a）"));
    EXPECT_EQ(shownTitle(2), QStringLiteral("緣起"));
    EXPECT_EQ(control<QTreeView>(*form, "tv")->width(), 333) << "the settings file found in its case";

    clickNode(1);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("p1.bmp"))
        << "img\\p\\p1.bmp is Img/P/P1.BMP";
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(900, 1200));
    clickNode(2);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("A0002.jpg"));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(700, 800));

    // The opener gets the names as they are on disk.
    QTest::mouseClick(control<QPushButton>(*form, "Button1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(*form, "Button11"), Qt::LeftButton);
    // Brings p1.bmp back on screen, so that View PDF has to find PDF/P1.pdf and not a PDF for
    // A0002.jpg.
    clickNode(1);
    control<QMenu>(*form, "PopupMenu1")->actions().at(0)->trigger(); // View PDF
    const QDir dir(collection.path());
    // Fatal on a mismatch, since the lines below index the list.
    ASSERT_EQ(launcher.started.size(), 3);
    EXPECT_EQ(
        launcher.started[0], QStringList({ "xdg-open", dir.absoluteFilePath(QStringLiteral("PDF/Zemorin1.PDF")) }));
    EXPECT_EQ(launcher.started[1], QStringList({ "xdg-open", dir.absoluteFilePath(QStringLiteral("ReadMe.HTML")) }));
    EXPECT_EQ(launcher.started[2], QStringList({ "xdg-open", dir.absoluteFilePath(QStringLiteral("PDF/P1.pdf")) }));

    close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Nothing new beside the files that were read.
    for (const char* name : { "data.txt", "zemorin100.ini", "zemorin100.txt" })
        EXPECT_FALSE(entries().contains(QLatin1String(name))) << name;
    QByteArray written = read(QStringLiteral("DATA.TXT"));
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));
    // Skips the two bytes of the mark and halves the rest to count UTF-16 units: 12 bytes hold the
    // mark and 5 units. The fatal check above guarantees that the two bytes are there.
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData() + 2), (written.size() - 2) / 2);
    // The heading had no "=" when it was read and gains one on saving; both records come back with
    // their image names and numbers unchanged.
    EXPECT_EQ(text, QStringLiteral("第一卷=\r\n\t序（大正25，57a）=p1.bmp|10|20|\r\n\t緣起=A0002.jpg\r\n"))
        << "every title is still in the file";
    const QByteArray ini = read(QStringLiteral("Zemorin100.INI"));
    // The setting that was read keeps its place and value, and new keys follow it in the same
    // section. Only the start is compared, so the window position may vary.
    EXPECT_TRUE(ini.startsWith("[window]\r\ntv.width=333\r\nForm1.left=")) << ini.constData();
}

TEST_F(WindowsDiskTest, AMarkKeepsTheRecordsSpellingOfTheImage)
{
    collection.writeFile(QStringLiteral("DATA.TXT"), QByteArray::fromStdString(windowsText("CP950", kIndex)));
    collection.writeFile(QStringLiteral("ZEMORIN100.INI"), "[system]\r\nadmin=1\r\n");
    open();
    clickNode(1);
    // The click replaces the spot 10|20 with 350|600, while the name stays p1.bmp as in the index
    // and does not become P1.BMP as on disk.
    clickPage(350, 600);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[1])), QStringLiteral("p1.bmp|350|600|"));
}

TEST_F(WindowsDiskTest, AnIndexThatDoesNotDecodeIsShownReadOnlyAndSaidSoOnce)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* said; // what the message tells to do or why
    };
    // In CP1252 "é" is the byte E9, here followed by "=" (3D). UTF-8 needs a continuation byte
    // after E9 and CP950 a trail byte of 40 or more, so both decoders fail on it.
    const std::string western = windowsText("CP1252", "Café=p1.bmp\r\n\tÉté=p1.bmp|3|4|\r\n");
    const Case cases[] = {
        // Made on a Western Windows: neither UTF-8 nor CP950.
        { "unknown code page", QByteArray::fromStdString(western), "vorundel-index rewrite --from" },
        // An editor put the mark in front of text it never converted.
        { "UTF-8 mark over other bytes", QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(western),
            "marked as UTF-8 but holds bytes that are not UTF-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message from the previous case would otherwise satisfy the wait below at once.
        errors.clear();
        collection.writeFile(QStringLiteral("DATA.TXT"), c.bytes);
        open();
        ASSERT_EQ(form->nodes.count(), 2);
        EXPECT_EQ(shownTitle(0), QStringLiteral("Caf\uFFFD"));
        // Told once the window is up, by a queued call.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }));
        // Runs whatever is still queued, so that a second message would be counted by the next
        // check.
        ASSERT_TRUE(runQueuedCalls());
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        const QString path = QDir(collection.path()).absoluteFilePath(QStringLiteral("DATA.TXT"));
        EXPECT_TRUE(errors[0].contains(QStringLiteral("\"%1\"").arg(path))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("read-only"))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.said))) << errors[0].toStdString();
        // Using the window after the warning must not raise it again.
        clickNode(0);
        ASSERT_TRUE(runQueuedCalls());
        EXPECT_EQ(errors.size(), 1);
        close();
        // Byte for byte, mark included: closing must not save the replacement characters shown in
        // the titles over the original text.
        EXPECT_EQ(read(QStringLiteral("DATA.TXT")), c.bytes);
        EXPECT_FALSE(QFile::exists(collection.file(QStringLiteral("data.txt"))));
    }
}
