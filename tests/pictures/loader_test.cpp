// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the decoder by extension, Qt-read BMP and ICO files, and the loader's messages.
#include "picturefixtures.h"
#include "support/text.h"

#include "pictures/loader.h"
#include "pictures/qtreader.h"
#include "platform/error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <cerrno>

using namespace vorundel;
using vorundel::test::cannotLoad;
using vorundel::test::TempFolder;

namespace {

// Writes small pictures into temporary folders and hands them to loadPicture, then checks either
// the image that comes back or the text of the error. loadError turns an expected failure into a
// string, while encoded and solid build the input in memory with Qt's own writers. The
// parameterised suites run one test body over lists of file names or unreadable paths. The last
// test also calls the Qt decoder directly, with and without a stop request.
QString loadError(const QString& path)
{
    return vorundel::test::errorOf([&] { loadPicture(path); });
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes has to be declared first and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A fatal assertion needs a function returning void, so a failed save is only recorded and the
    // caller still gets whatever was written.
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage solid(QSize size, QColor colour)
{
    // A new QImage has uninitialised pixels, so the fill must follow before the image is used.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

struct ExtensionCase {
    const char* fileName;
    const char* shown; // the extension as the message quotes it
};

class PictureLoaderUnknownExtension : public testing::TestWithParam<ExtensionCase> { };

TEST_P(PictureLoaderUnknownExtension, NamesTheExtensionAsWritten)
{
    TempFolder folder;
    // The file exists and is a valid JPEG: only the name decides.
    const QString path = folder.write(QString::fromUtf8(GetParam().fileName), encoded(solid({ 4, 4 }, Qt::red), "jpg"));
    // The whole message is compared, so letter case counts: "scan.TIFF" must be quoted as "TIFF".
    // Only the part after the last dot is used, giving "gz" for "page.jpg.gz", and a name with no
    // dot or a trailing one gives "(.)".
    EXPECT_EQ(loadError(path).toStdString(), std::string("Unknown picture file extension (.") + GetParam().shown + ")");
}

INSTANTIATE_TEST_SUITE_P(Names, PictureLoaderUnknownExtension,
    testing::Values(ExtensionCase { "page.png", "png" }, ExtensionCase { "scan.TIFF", "TIFF" },
        ExtensionCase { "page.jpg.gz", "gz" }, ExtensionCase { "noextension", "" },
        ExtensionCase { "trailingdot.", "" }, ExtensionCase { "page.jpgx", "jpgx" }));

TEST(PictureLoader, ADotInTheFolderIsNoExtension)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path({})).mkdir("img.jpg"));
    // A0012 is never created, yet the error concerns the extension, so the name is judged before
    // the file is opened. Searching the whole path for the last dot would wrongly find
    // "jpg/A0012".
    EXPECT_EQ(loadError(folder.path("img.jpg/A0012")), "Unknown picture file extension (.)");
}

class PictureLoaderCase : public testing::TestWithParam<const char*> { };

TEST_P(PictureLoaderCase, ExtensionsIgnoreLetterCase)
{
    TempFolder folder;
    const QString name = QString::fromLatin1(GetParam());
    // The bytes must match the kind the name claims, because a decoder is chosen by extension and
    // does not fall back to another.
    const QByteArray bytes = name.endsWith("bmp", Qt::CaseInsensitive) ? encoded(solid({ 3, 2 }, Qt::blue), "bmp")
                                                                       : encoded(solid({ 3, 2 }, Qt::blue), "jpg");
    const QImage image = loadPicture(folder.write(name, bytes));
    EXPECT_EQ(image.size(), QSize(3, 2));
}

INSTANTIATE_TEST_SUITE_P(Spellings, PictureLoaderCase, testing::Values("a.JPG", "b.Jpeg", "c.jPeG", "d.BMP", "e.Bmp"));

TEST(PictureLoader, BmpKeepsItsPixels)
{
    TempFolder folder;
    QImage picture = solid({ 7, 5 }, QColor(30, 90, 200));
    // The marked pixel is the last column of the last row, which a bottom-up BMP stores first. A
    // flipped image would show it at (6, 0) instead.
    picture.setPixel(6, 4, qRgb(255, 255, 0));
    const QImage image = loadPicture(folder.write("page.bmp", encoded(picture, "bmp")));
    EXPECT_EQ(image.size(), QSize(7, 5));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(30, 90, 200));
    EXPECT_EQ(QColor(image.pixel(6, 4)), QColor(255, 255, 0)); // bottom-up rows put the right way up
}

TEST(PictureLoader, IcoIsReadByQt)
{
    // The ico format comes from a plugin found at run time, and both writing the sample below and
    // reading it depend on it.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("ico")) << "Qt's ico plugin (libqt6gui6) is missing";
    TempFolder folder;
    const QImage image = loadPicture(folder.write("mark.ico", encoded(solid({ 16, 16 }, QColor(200, 20, 40)), "ico")));
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(QColor(image.pixel(8, 8)).rgb(), QColor(200, 20, 40).rgb());
}

TEST(PictureLoader, ContentOfAnotherKindIsNotGuessed)
{
    TempFolder folder;
    // A PNG named .bmp must fail as a bitmap, not load through Qt's content sniffing.
    const QString path = folder.write("page.bmp", encoded(solid({ 4, 4 }, Qt::red), "png"));
    EXPECT_TRUE(loadError(path).startsWith(QString::fromStdString(cannotLoad(path)))) << loadError(path).toStdString();
}

class PictureLoaderInvalid : public testing::TestWithParam<const char*> { };

TEST_P(PictureLoaderInvalid, NamesTheFile)
{
    TempFolder folder;
    // 200 equal bytes form no valid header in any of the four formats, so each decoder has to
    // reject the content itself.
    const QString path = folder.write(QString::fromLatin1(GetParam()), QByteArray(200, '\x5a'));
    const QString message = loadError(path);
    EXPECT_TRUE(message.startsWith(QString::fromStdString(cannotLoad(path)))) << message.toStdString();
    // The prefix alone would pass the check above, so the message must also be strictly longer
    // than it.
    EXPECT_GT(message.size(), qsizetype(cannotLoad(path).size())) << "a reason follows the path";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureLoaderInvalid, testing::Values("x.bmp", "x.ico", "x.wmf", "x.emf"));

struct UnreadableCase {
    const char* name;
    bool makeFolder; // else the file is simply missing
    int errnum;
};

class PictureLoaderUnreadable : public testing::TestWithParam<UnreadableCase> { };

TEST_P(PictureLoaderUnreadable, GivesTheSystemsCause)
{
    TempFolder folder;
    const QString path = folder.path(QString::fromLatin1(GetParam().name));
    if (GetParam().makeFolder) {
        // Without the folder the path would be missing and the cause would be ENOENT, not the
        // expected EISDIR.
        ASSERT_TRUE(QDir().mkdir(path));
    }
    EXPECT_EQ(loadError(path).toStdString(), cannotLoad(path) + systemErrorText(GetParam().errnum).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, PictureLoaderUnreadable,
    testing::Values(UnreadableCase { "gone.jpg", false, ENOENT }, UnreadableCase { "gone.emf", false, ENOENT },
        UnreadableCase { "folder.bmp", true, EISDIR }));

TEST(PictureLoader, AStoppedDecodeGivesNoPictureAndNoError)
{
    TempFolder folder;
    std::stop_source stopped;
    // The stop is requested before any decoding starts, so every call given this token sees it
    // from the outset.
    stopped.request_stop();
    const QByteArray bmp = encoded(solid({ 64, 48 }, QColor(20, 40, 60)), "bmp");
    // Qt's BMP reader is stopped through the reads of its device.
    EXPECT_TRUE(decodeWithQtReader(bmp, "bmp", QStringLiteral("page.bmp"), stopped.get_token()).isNull());
    // The same bytes decode in full without a token, which shows that the null image above comes
    // from the stop and not from bad data.
    EXPECT_EQ(decodeWithQtReader(bmp, "bmp", QStringLiteral("page.bmp")).size(), QSize(64, 48));
    // A broken file nobody waits for any more is not reported either.
    for (const char* name : { "page.bmp", "broken.jpg", "broken.bmp" }) {
        SCOPED_TRACE(name);
        const QString path
            = folder.write(QString::fromLatin1(name), QByteArray(name).startsWith("page") ? bmp : "junk");
        // An exception escaping here would fail the test, so a null image also means that "junk"
        // raised no error.
        EXPECT_TRUE(loadPicture(path, stopped.get_token()).isNull());
    }
}

// A page file larger than the picture budget is refused by its size, whatever its kind (the
// metafiles by the reader, which opens them for the helper): a sparse file of a few blocks on disk
// would otherwise be read into memory whole.
TEST(PictureLoader, FileLargerThanThePictureBudgetIsRefusedByItsSize)
{
    TempFolder folder;
    const struct {
        const char* name;
        qint64 size;
    } cases[] = {
        { "page.jpg", qint64(4) << 30 },
        { "page.bmp", (qint64(1) << 30) + 1 },
        { "page.wmf", qint64(4) << 30 },
        { "page.emf", qint64(2) << 30 },
    };
    for (const auto& c : cases) {
        const QString path = folder.write(QString::fromLatin1(c.name), encoded(solid({ 4, 4 }, Qt::red), "jpg"));
        ASSERT_TRUE(QFile::resize(path, c.size)) << c.name;
        EXPECT_EQ(loadError(path).toStdString(),
            cannotLoad(path) + "the file is " + std::to_string(c.size >> 20)
                + " MB, more than the 1024 MB a picture may take")
            << c.name;
    }
}
