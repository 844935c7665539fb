// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG page images: formats straight from libjpeg, CMYK conversion, errors and truncated files.
#include "jpegfixtures.h"
#include "picturefixtures.h"

#include "pictures/jpeg.h"
#include "pictures/loader.h"
#include "platform/error.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

using namespace vorundel;
using vorundel::test::encodeJpeg;
using vorundel::test::TempFolder;

namespace {

QByteArray solidJpeg(int width, int height, QColor colour)
{
    return encodeJpeg(width, height, 3, JCS_RGB, [&](int, JSAMPLE* row) {
        for (int x = 0; x < width; ++x) {
            row[3 * x] = JSAMPLE(colour.red());
            row[3 * x + 1] = JSAMPLE(colour.green());
            row[3 * x + 2] = JSAMPLE(colour.blue());
        }
    });
}

QByteArray greyJpeg(int width, int height, int level)
{
    return encodeJpeg(
        width, height, 1, JCS_GRAYSCALE, [&](int, JSAMPLE* row) { std::fill(row, row + width, JSAMPLE(level)); });
}

void expectNear(QRgb actual, QColor expected, int tolerance = 4)
{
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance);
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance);
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance);
}

// The code in "JPEG error #n", or -1 when the message has another form.
int jpegErrorCode(const QString& message)
{
    static const QRegularExpression pattern(QStringLiteral("^JPEG error #(\\d+)$"));
    const auto match = pattern.match(message);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

TEST(PictureJpeg, GreyscaleStaysGreyscale8)
{
    TempFolder folder;
    const QImage image = loadPicture(folder.write("scan.jpg", greyJpeg(24, 10, 90)));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image.size(), QSize(24, 10));
    EXPECT_NEAR(image.constScanLine(9)[23], 90, 2);
}

// Greyscale is decoded by the IDCT straight into the picture's rows when a row of whole 8-pixel
// blocks fits in a Grayscale8 row, else row by row: at every width and height, fitting or not,
// the pixels must be those of libjpeg's own scan-line decoding.
class PictureJpegGreySizes : public testing::TestWithParam<QSize> { };

TEST_P(PictureJpegGreySizes, SamePixelsAsScanlineDecoding)
{
    const int width = GetParam().width(), height = GetParam().height();
    const QByteArray jpeg = encodeJpeg(width, height, 1, JCS_GRAYSCALE, [&](int y, JSAMPLE* row) {
        for (int x = 0; x < width; ++x)
            row[x] = JSAMPLE((x * 7 + y * 13 + (x ^ y) * 3) & 0xFF);
    });
    jpeg_decompress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> reference(std::size_t(width) * height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reference.data() + std::size_t(cinfo.output_scanline) * width;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    TempFolder folder;
    const QImage image = loadPicture(folder.write("grey.jpg", jpeg));
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), GetParam());
    for (int y = 0; y < height; ++y)
        ASSERT_EQ(std::memcmp(image.constScanLine(y), reference.data() + std::size_t(y) * width, std::size_t(width)), 0)
            << "row " << y;
}

// 13 and 2485 wide fill their last block into the row's padding; 1 and 2483 do not fit.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureJpegGreySizes,
    testing::Values(QSize(1, 1), QSize(8, 8), QSize(13, 17), QSize(64, 3), QSize(2483, 9), QSize(2485, 13)));

TEST(PictureJpeg, ColourIsOpaqueRgb32InRgbOrder)
{
    TempFolder folder;
    // An odd width gives padded scan lines; 0 vs 255 per channel catches swapped byte orders.
    const QImage image = loadPicture(folder.write("page.jpg", solidJpeg(33, 17, QColor(250, 10, 120))));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(33, 17));
    for (const QPoint p : { QPoint(0, 0), QPoint(32, 16), QPoint(16, 8) }) {
        const QRgb px = image.pixel(p);
        expectNear(px, QColor(250, 10, 120));
        EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(p.y()))[p.x()]), 255);
    }
}

TEST(PictureJpeg, RowsLandAtTheirOwnScanLines)
{
    TempFolder folder;
    // Top half black, bottom half white: a row offset or stride error moves the edge.
    const int w = 21, h = 32;
    const QByteArray jpeg = encodeJpeg(
        w, h, 1, JCS_GRAYSCALE, [&](int y, JSAMPLE* row) { std::fill(row, row + w, JSAMPLE(y < h / 2 ? 0 : 255)); });
    const QImage image = loadPicture(folder.write("edge.jpeg", jpeg));
    EXPECT_LT(image.constScanLine(h / 2 - 4)[w - 1], 20);
    EXPECT_GT(image.constScanLine(h / 2 + 4)[w - 1], 235);
}

struct CmykCase {
    const char* name;
    bool adobe;
    unsigned char c, m, y, k; // as stored in the file
};

class PictureJpegCmyk : public testing::TestWithParam<CmykCase> { };

TEST_P(PictureJpegCmyk, ConvertsToRgb)
{
    const CmykCase& cmyk = GetParam();
    TempFolder folder;
    const QByteArray jpeg = encodeJpeg(16, 16, 4, JCS_CMYK,
        [&](int, JSAMPLE* row) {
            for (int x = 0; x < 16; ++x) {
                row[4 * x] = cmyk.c;
                row[4 * x + 1] = cmyk.m;
                row[4 * x + 2] = cmyk.y;
                row[4 * x + 3] = cmyk.k;
            }
        },
        { .adobeMarker = cmyk.adobe });
    const QImage image = loadPicture(folder.write("print.jpg", jpeg));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Orange: no cyan, half magenta, full yellow, no black.
    expectNear(image.pixel(8, 8), QColor(255, 128, 0), 6);
}

INSTANTIATE_TEST_SUITE_P(Inks, PictureJpegCmyk,
    testing::Values(CmykCase { "adobeInverted", true, 255, 127, 0, 255 }, CmykCase { "plain", false, 0, 128, 255, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenJpegCase {
    const char* name;
    std::function<QByteArray()> bytes;
    int code;
};

class PictureJpegBroken : public testing::TestWithParam<BrokenJpegCase> { };

TEST_P(PictureJpegBroken, ReportsLibjpegCode)
{
    TempFolder folder;
    const QString path = folder.write("bad.jpg", GetParam().bytes());
    try {
        loadPicture(path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(jpegErrorCode(e.message()), GetParam().code) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureJpegBroken,
    testing::Values(BrokenJpegCase { "notAJpeg", [] { return QByteArray("GIF89a but not really", 21); }, JERR_NO_SOI },
        BrokenJpegCase { "damagedSoi",
            [] {
                QByteArray b = solidJpeg(8, 8, Qt::red);
                b[1] = '\x00';
                return b;
            },
            JERR_NO_SOI },
        BrokenJpegCase { "empty", [] { return QByteArray(); }, JERR_INPUT_EMPTY },
        BrokenJpegCase { "onlySoi", [] { return QByteArray("\xFF\xD8", 2); }, JERR_NO_IMAGE }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureJpeg, TruncatedFileLoadsWithTheRestGrey)
{
    TempFolder folder;
    const int w = 64, h = 64;
    // Noise keeps the entropy-coded data long, so half the file ends well inside the picture.
    unsigned seed = 1;
    const QByteArray full = encodeJpeg(w, h, 3, JCS_RGB, [&](int, JSAMPLE* row) {
        for (int i = 0; i < 3 * w; ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = JSAMPLE(seed >> 24);
        }
    });
    const QImage image = loadPicture(folder.write("half.jpg", full.left(full.size() / 2)));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(w, h));
    expectNear(image.pixel(w - 1, h - 1), QColor(128, 128, 128), 3);
}

TEST(PictureJpeg, AStoppedDecodeGivesNoPictureAndNoError)
{
    // Each decoding path checks between its batches of rows; a stop asked for before the first
    // batch must end it there.
    std::stop_source stopped;
    stopped.request_stop();
    struct Case {
        const char* name;
        QByteArray jpeg;
    };
    const Case cases[] = {
        { "greyscale read raw", greyJpeg(64, 40, 90) },
        { "greyscale by scanlines (a row of blocks wider than the picture's row)", greyJpeg(61, 40, 90) },
        { "colour", solidJpeg(64, 40, QColor(10, 200, 30)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(decodeJpeg(c.jpeg, QStringLiteral("page.jpg"), stopped.get_token()).isNull());
        EXPECT_EQ(decodeJpeg(c.jpeg, QStringLiteral("page.jpg")).height(), 40);
    }
}

TEST(PictureJpeg, APageShownSmallIsDecodedAtThatFraction)
{
    // Left half black, right half white, in grey and in colour: the edge must stay where it was.
    const int w = 203, h = 61;
    const QByteArray grey = encodeJpeg(w, h, 1, JCS_GRAYSCALE, [&](int, JSAMPLE* row) {
        std::fill(row, row + w / 2, JSAMPLE(0));
        std::fill(row + w / 2, row + w, JSAMPLE(255));
    });
    const QByteArray colour = encodeJpeg(w, h, 3, JCS_RGB, [&](int, JSAMPLE* row) {
        for (int x = 0; x < w; ++x)
            std::fill(row + 3 * x, row + 3 * x + 3, JSAMPLE(x < w / 2 ? 0 : 255));
    });
    struct Case {
        double scale;
        int denominator;
    };
    const Case cases[]
        = { { 1.0, 1 }, { 0.6, 1 }, { 0.5, 2 }, { 0.3, 2 }, { 0.25, 4 }, { 0.2, 4 }, { 0.125, 8 }, { 0.01, 8 } };
    TempFolder folder;
    for (const QByteArray* jpeg : { &grey, &colour }) {
        const QString path = folder.write(jpeg == &grey ? "grey.jpg" : "colour.jpg", *jpeg);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (jpeg == &grey ? "grey " : "colour ") << c.scale);
            QSize told;
            const QImage image = loadPicture(path, {}, [&](QSize natural) {
                told = natural;
                return c.scale;
            });
            EXPECT_EQ(told, QSize(w, h));
            const int sw = (w + c.denominator - 1) / c.denominator, sh = (h + c.denominator - 1) / c.denominator;
            ASSERT_EQ(image.size(), QSize(sw, sh));
            EXPECT_LT(qGray(image.pixel(sw / 2 - 2, sh / 2)), 30);
            EXPECT_GT(qGray(image.pixel(sw / 2 + 2, sh / 2)), 225);
        }
    }
    // Other formats come at natural size and tell it all the same.
    QImage bmp(30, 20, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bmp.save(&buffer, "BMP"));
    QSize told;
    const QImage image = loadPicture(folder.write("p.bmp", bytes), {}, [&](QSize n) {
        told = n;
        return 0.1;
    });
    EXPECT_EQ(image.size(), QSize(30, 20));
    EXPECT_EQ(told, QSize(30, 20));
}
