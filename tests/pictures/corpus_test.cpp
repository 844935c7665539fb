// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of the shared corpus (files other programs made) gives the outcome its line says,
// the same pixels on every load, and for JPEG the pixels libjpeg-turbo's own tjDecompress2 gives.
#include "picturefixtures.h"

#include "pictures/loader.h"
#include "platform/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <turbojpeg.h>

#include <memory>
#include <optional>

using namespace vorundel;
using vorundel::test::cannotLoad;

namespace {

struct CorpusCase {
    const char* file; // under pictures/
    QSize size; // of the picture, when it loads
    const char* error; // else the loader's reason (for JPEG, its whole message)
    // A part of the picture that holds ink (a pixel darker than mid grey) only when the picture is
    // drawn whole and the right way up; none when empty.
    QRect ink {};
};

const CorpusCase kCorpus[] = {
    { "bmp/badbitcount.bmp", {}, "Unable to read image data" },
    { "bmp/badplanes.bmp", {}, "Unable to read image data" },
    { "bmp/badrle.bmp", { 127, 64 }, nullptr }, // a bad RLE code: what it skips is white
    { "bmp/badwidth.bmp", {}, "Unable to read image data" },
    { "bmp/pal1.bmp", { 127, 64 }, nullptr },
    { "bmp/pal4rle.bmp", { 127, 64 }, nullptr },
    { "bmp/pal4rletrns.bmp", { 127, 64 }, nullptr }, // RLE with skipped runs
    { "bmp/pal8badindex.bmp", { 127, 64 }, nullptr }, // an index past the palette: black
    { "bmp/pal8os2.bmp", { 127, 64 }, nullptr },
    { "bmp/pal8os2sp.bmp", { 127, 64 }, nullptr }, // OS/2, palette shorter than 8 bits allow
    { "bmp/pal8rle.bmp", { 127, 64 }, nullptr },
    { "bmp/pal8topdown.bmp", { 127, 64 }, nullptr },
    { "bmp/pal8w126.bmp", { 126, 63 }, nullptr },
    { "bmp/reallybig.bmp", {}, "Unable to read image data" },
    { "bmp/rgb16-565.bmp", { 127, 64 }, nullptr },
    { "bmp/rgb24.bmp", { 127, 64 }, nullptr },
    { "bmp/rgb24jpeg.bmp", { 127, 64 }, nullptr }, // BI_JPEG: a JPEG file as the pixels
    { "bmp/rgb24png.bmp", { 127, 64 }, nullptr }, // BI_PNG
    { "bmp/rgb32bf.bmp", { 127, 64 }, nullptr },
    { "bmp/rgb32fakealpha.bmp", { 127, 64 }, nullptr },
    { "bmp/rgba32.bmp", { 127, 64 }, nullptr },
    { "bmp/shira_bird8.bmp", { 192, 144 }, nullptr },
    { "bmp/shortfile.bmp", { 127, 64 }, nullptr }, // ends early: the rest is white
    // Window 1 × 1 and the default viewport, drawn and not left blank; y runs upward, and the frame
    // says so, so the picture is not mirrored: the diagram's title is at the top.
    { "emf/EA-test-file-001.emf", { 614, 672 }, nullptr, { 10, 12, 360, 12 } },
    { "emf/bad_corrupted_2014-12-02-215338.emf", {}, "invalid metafile" },
    { "emf/bad_corrupted_2014-12-13-105759.emf", { 1122, 794 }, nullptr },
    { "emf/bad_corrupted_2016-02-02-225639.emf", {}, "invalid metafile" },
    { "emf/drawing.emf", { 110, 110 }, nullptr },
    { "emf/test-013.emf", { 554, 663 }, nullptr },
    { "emf/test-037.emf", { 623, 467 }, nullptr },
    { "emf/test-039.emf", { 1122, 794 }, nullptr },
    { "emf/test-068.emf", { 777, 553 }, nullptr },
    { "emf/test-109.emf", { 960, 719 }, nullptr },
    { "emf/test-156.emf", { 12047, 15591 }, nullptr }, // the largest: 750 MB of pixels
    { "ico/black_and_white.ico", { 16, 16 }, nullptr },
    { "ico/decompression_bomb.ico", { 16, 16 }, nullptr },
    { "ico/hopper_256x256.ico", { 256, 256 }, nullptr },
    { "ico/pillow.ico", { 256, 256 }, nullptr },
    { "ico/python.ico", { 16, 16 }, nullptr },
    { "jpeg/194531363df5b73f59c4c0517422f917.jpg", { 193, 31423 }, nullptr },
    { "jpeg/32d08f4a5eb10332506ebedbb9bc7257.jpg", { 3484, 2347 }, nullptr },
    { "jpeg/40bb78b1ac031125a6d8466b374962a8.jpg", {}, "JPEG error #68" },
    { "jpeg/LinnSequencer.jpg", { 2550, 3300 }, nullptr },
    { "jpeg/MR4.jpg", {}, "JPEG error #60" },
    { "jpeg/baiona_cmyk.jpg", { 640, 682 }, nullptr },
    { "jpeg/baiona_color.jpg", { 640, 682 }, nullptr },
    { "jpeg/congress.jpg", { 1000, 1520 }, nullptr },
    { "jpeg/derive-huffman-codes-overflow.jpg", {}, "JPEG error #8" },
    { "jpeg/empty.jpg", {}, "JPEG error #42" }, // an empty file
    { "jpeg/extraneous-bytes-after-sos.jpg", { 1744, 2464 }, nullptr },
    { "jpeg/graph-paper-ink-only.jpg", { 938, 735 }, nullptr },
    { "jpeg/grayscale_24x16_sampling2x2.jpg", { 24, 16 }, nullptr },
    { "jpeg/hopper_16bit_qtables.jpg", { 128, 128 }, nullptr },
    { "jpeg/hopper_orientation_6.jpg", { 128, 128 }, nullptr },
    { "jpeg/icc_profile_big.jpg", { 425, 250 }, nullptr },
    { "jpeg/mjpeg.jpg", { 960, 720 }, nullptr },
    { "jpeg/non-interleaved-mcu.jpg", { 64, 16 }, nullptr },
    { "jpeg/notesA1.jpg", { 2081, 2531 }, nullptr },
    { "jpeg/notesB1.jpg", { 2626, 3198 }, nullptr },
    { "jpeg/photoshop-200dpi.jpg", { 200, 200 }, nullptr },
    { "jpeg/pil_sample_cmyk.jpg", { 100, 100 }, nullptr },
    { "jpeg/progressive-missing-dc.jpg", { 8, 8 }, nullptr },
    { "jpeg/progressive3.jpg", { 650, 470 }, nullptr },
    { "jpeg/restarts.jpg", { 33, 33 }, nullptr },
    { "jpeg/rgb.jpg", { 500, 333 }, nullptr },
    { "jpeg/sugarshack_bad_mpo_header.jpg", { 640, 480 }, nullptr },
    { "jpeg/testimgari.jpg", { 227, 149 }, nullptr },
    { "jpeg/testimggray.jpg", { 227, 149 }, nullptr },
    { "jpeg/testimgp.jpg", { 227, 149 }, nullptr },
    { "jpeg/testorig.jpg", { 227, 149 }, nullptr },
    { "jpeg/testorig12.jpg", {}, "JPEG error #15" },
    { "jpeg/truncated_jpeg.jpg", { 100, 100 }, nullptr }, // cut short: libjpeg warns and fills
    { "jpeg/ycck.jpg", { 500, 333 }, nullptr },
    { "wmf/2doorvan.wmf", { 318, 116 }, nullptr }, // anisotropic window, no viewport: drawn, not blank
    { "wmf/cell.wmf", { 1055, 817 }, nullptr },
    // Its circle lies 256 units right and down of its window: shown whole, the left edge too, not blank.
    { "wmf/drawing.wmf", { 110, 110 }, nullptr, { 3, 50, 8, 10 } },
    { "wmf/fjftest.wmf", { 794, 1123 }, nullptr },
    { "wmf/formula1.wmf", { 222, 41 }, nullptr }, // no mapping mode, window in twips: drawn, not blank
    // Text placed and boxed by our own widths, not libwmf's (by which the title runs off the left
    // edge and the box behind "Times New Roman" covers the "It" of "Italic" beside it).
    { "wmf/fulltest.wmf", { 1056, 816 }, nullptr, { 822, 447, 12, 20 } },
    { "wmf/p0000001.wmf", { 352, 109 }, nullptr },
    { "wmf/sample.wmf", { 302, 271 }, nullptr },
};

QString corpusFolder()
{
    return QStringLiteral(VORUNDEL_CORPUS_DIR "/pictures");
}

std::string expectedMessage(const QString& path, const char* error)
{
    return QByteArray(error).startsWith("JPEG error") ? std::string(error) : cannotLoad(path) + error;
}

// The outcome of one load: a hash of the pixels (a 750 MB page need not be kept twice), or the message.
struct Outcome {
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    QByteArray pixels;
    std::optional<std::string> error;
    QImage image; // kept for the JPEG comparison and the ink check only
};

Outcome load(const QString& path, bool keep)
{
    Outcome out;
    try {
        const QImage image = loadPicture(path);
        out.size = image.size();
        out.format = image.format();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int y = 0; y < image.height(); ++y)
            hash.addData(QByteArrayView(
                reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * image.depth() / 8));
        out.pixels = hash.result();
        if (keep)
            out.image = image;
    } catch (const Error& e) {
        out.error = e.message().toStdString();
    }
    return out;
}

// Adobe's CMYK JPEGs store ink inverted; the APP14 "Adobe" marker says so.
bool hasAdobeMarker(const QByteArray& jpeg)
{
    return jpeg.contains(QByteArray("\xFF\xEE", 2)) && jpeg.contains("Adobe");
}

// The pixels as libjpeg-turbo's TurboJPEG API decodes them, in our image's format.
void expectSameAsTurboJpeg(const QString& path, const QImage& ours)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    if (tjDecompressHeader3(tj.get(), bytes, (unsigned long)jpeg.size(), &width, &height, &subsampling, &colourspace)
        != 0) {
        ASSERT_EQ(tjGetErrorCode(tj.get()), TJERR_WARNING) << tjGetErrorStr2(tj.get());
    }
    ASSERT_EQ(QSize(width, height), ours.size());
    const bool grey = ours.format() == QImage::Format_Grayscale8;
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    const int pixelFormat = grey ? TJPF_GRAY : cmyk ? TJPF_CMYK : TJPF_BGRX;
    const int bytesPerPixel = tjPixelSize[pixelFormat];
    std::vector<unsigned char> theirs(size_t(width) * height * bytesPerPixel);
    // Warnings (a file cut short) still give pixels; only a hard error stops.
    if (tjDecompress2(tj.get(), bytes, (unsigned long)jpeg.size(), theirs.data(), width, width * bytesPerPixel, height,
            pixelFormat, 0)
        != 0) {
        ASSERT_EQ(tjGetErrorCode(tj.get()), TJERR_WARNING) << tjGetErrorStr2(tj.get());
    }
    const bool inverted = hasAdobeMarker(jpeg);
    qint64 differing = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* line = ours.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* t = theirs.data() + (size_t(y) * width + x) * bytesPerPixel;
            QRgb expected;
            if (grey) {
                differing += line[x] != t[0];
                continue;
            }
            if (cmyk) {
                const unsigned flip = inverted ? 0 : 255;
                const unsigned c = t[0] ^ flip, m = t[1] ^ flip, ye = t[2] ^ flip, k = t[3] ^ flip;
                expected = qRgb(int(c * k / 255), int(m * k / 255), int(ye * k / 255));
            } else {
                expected = qRgb(t[2], t[1], t[0]);
            }
            differing += (reinterpret_cast<const QRgb*>(line)[x] & 0xffffff) != (expected & 0xffffff);
        }
    }
    EXPECT_EQ(differing, 0) << "pixels unlike tjDecompress2's";
}

bool hasInk(const QImage& image, const QRect& part)
{
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

class PictureCorpus : public testing::TestWithParam<CorpusCase> { };

TEST_P(PictureCorpus, GivesItsOutcomeAndTheSamePixelsOnEveryLoad)
{
    if (!QFileInfo(corpusFolder()).isDir())
        GTEST_SKIP() << "no shared corpus at " << corpusFolder().toStdString();
    const CorpusCase& c = GetParam();
    const QString path = corpusFolder() + u'/' + QString::fromLatin1(c.file);
    ASSERT_TRUE(QFileInfo::exists(path)) << "the corpus lacks " << c.file;
    const bool jpeg = path.endsWith(".jpg");

    const Outcome first = load(path, jpeg || !c.ink.isEmpty());
    if (c.error) {
        ASSERT_TRUE(first.error) << "loaded as " << first.size.width() << " × " << first.size.height();
        EXPECT_EQ(*first.error, expectedMessage(path, c.error));
    } else {
        ASSERT_FALSE(first.error) << *first.error;
        EXPECT_EQ(first.size, c.size);
        if (jpeg)
            expectSameAsTurboJpeg(path, first.image);
        if (!c.ink.isEmpty()) {
            EXPECT_TRUE(hasInk(first.image, c.ink)) << "no ink where the picture has some when drawn right";
        }
    }
    const Outcome second = load(path, false);
    EXPECT_EQ(second.error, first.error);
    EXPECT_EQ(second.size, first.size);
    EXPECT_EQ(second.format, first.format);
    EXPECT_EQ(second.pixels, first.pixels) << "two loads gave different pixels";
}

std::string caseName(const testing::TestParamInfo<CorpusCase>& info)
{
    std::string name = info.param.file;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, PictureCorpus, testing::ValuesIn(kCorpus), caseName);

// A corpus file missing from the table would never be tried.
TEST(PictureCorpusTable, NamesEveryFile)
{
    if (!QFileInfo(corpusFolder()).isDir())
        GTEST_SKIP() << "no shared corpus at " << corpusFolder().toStdString();
    QStringList listed;
    for (const CorpusCase& c : kCorpus)
        listed << QString::fromLatin1(c.file);
    QDir folder(corpusFolder());
    for (const QString& kind : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : QDir(folder.filePath(kind)).entryList(QDir::Files))
            EXPECT_TRUE(listed.contains(kind + u'/' + name)) << (kind + u'/' + name).toStdString() << " has no line";
}

} // namespace
