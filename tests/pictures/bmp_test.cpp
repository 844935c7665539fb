// SPDX-License-Identifier: GPL-3.0-or-later
// BMP files other programs get wrong: every pixel defined and the same on every load, however
// the file is damaged, and the colours a short palette gives.
#include "picturefixtures.h"

#include "pictures/loader.h"
#include "platform/error.h"

#include <QBuffer>
#include <QColor>

#include <turbojpeg.h>

#include <memory>
#include <vector>

using namespace vorundel;
using vorundel::test::cannotLoad;
using vorundel::test::LittleEndianBytes;
using vorundel::test::TempFolder;

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb red = qRgb(200, 30, 40);
const QRgb green = qRgb(20, 160, 60);

QByteArray bgr(QRgb c, bool reserved)
{
    QByteArray out;
    out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    if (reserved)
        out.append('\0');
    return out;
}

// A Windows BMP: BITMAPINFOHEADER, a palette of the given colours, the pixel bytes as given.
QByteArray bmp(
    QSize size, quint16 depth, quint32 compression, const std::vector<QRgb>& palette, const QByteArray& pixels)
{
    LittleEndianBytes out;
    const quint32 offset = 14 + 40 + 4 * quint32(palette.size());
    out.u16(0x4D42).u32(offset + quint32(pixels.size())).u32(0).u32(offset);
    out.u32(40).i32(size.width()).i32(size.height()).u16(1).u16(depth).u32(compression).u32(quint32(pixels.size()));
    out.i32(2835).i32(2835).u32(quint32(palette.size())).u32(0);
    for (QRgb c : palette)
        out.bytes(bgr(c, true));
    out.bytes(pixels);
    return out.data();
}

// Bottom-up 8-bit rows of one index each, padded to four bytes.
QByteArray rows8(QSize size, const std::vector<quint8>& indexOfRow)
{
    QByteArray out;
    const int stride = (size.width() + 3) / 4 * 4;
    for (quint8 index : indexOfRow)
        out += QByteArray(size.width(), char(index)) + QByteArray(stride - size.width(), '\0');
    return out;
}

struct DamagedCase {
    const char* name;
    QByteArray file;
    // Bottom-up: what row 0 (the bottom) and the rows above it must show.
    std::vector<QRgb> rowColours;
};

class PictureBmpDamaged : public testing::TestWithParam<DamagedCase> { };

TEST_P(PictureBmpDamaged, LeavesNoPixelUndefined)
{
    const DamagedCase& c = GetParam();
    TempFolder folder;
    const QString path = folder.write("page.bmp", c.file);
    const QImage first = loadPicture(path);
    const QImage second = loadPicture(path);
    ASSERT_EQ(first.size(), QSize(6, int(c.rowColours.size())));
    EXPECT_EQ(first, second) << "two loads gave different pixels";
    for (int row = 0; row < first.height(); ++row)
        for (int x = 0; x < first.width(); ++x)
            EXPECT_EQ(first.pixel(x, first.height() - 1 - row) | 0xff000000u, c.rowColours[size_t(row)])
                << "row " << row << " from the bottom, x " << x;
}

const std::vector<QRgb> twoColours { red, green };

INSTANTIATE_TEST_SUITE_P(Files, PictureBmpDamaged,
    testing::Values(
        // RLE8: one row of 6 × index 0, end of line, then the data stops (no end-of-bitmap).
        DamagedCase { "rle_ends_early", bmp({ 6, 3 }, 8, 1, twoColours, QByteArray("\x06\x00\x00\x00", 4)),
            { red, white, white } },
        // RLE8: a delta jumps over the second row; the third is written.
        DamagedCase { "rle_delta_skips_a_row",
            bmp({ 6, 3 }, 8, 1, twoColours, QByteArray("\x06\x00\x00\x00\x00\x02\x00\x01\x06\x01\x00\x01", 12)),
            { red, white, green } },
        // 24 bits a pixel, cut after its first row (6 × 3 bytes and 2 of padding).
        DamagedCase { "cut_short_24_bits", bmp({ 6, 3 }, 24, 0, {}, QByteArray(18, char(0x40)) + QByteArray(2, '\0')),
            { qRgb(0x40, 0x40, 0x40), white, white } },
        // Uncompressed, cut after its first row.
        DamagedCase { "cut_short", bmp({ 6, 3 }, 8, 0, twoColours, rows8({ 6, 3 }, { 1 })), { green, white, white } },
        // Index 5 of a two-colour palette: no colour there, black.
        DamagedCase {
            "index_past_the_palette", bmp({ 6, 2 }, 8, 0, twoColours, rows8({ 6, 2 }, { 5, 0 })), { black, red } }),
    [](const auto& info) { return std::string(info.param.name); });

// OS/2 1.x bitmaps have no colour count: the palette is what lies before the pixels.
TEST(PictureBmp, Os2PaletteShorterThanItsDepthGivesBlackForTheRest)
{
    LittleEndianBytes out;
    const quint32 offset = 14 + 12 + 2 * 3;
    const QByteArray pixels = QByteArray("\x00\x01\x02\x00", 4); // one row: red, green, (none), red
    out.u16(0x4D42).u32(offset + quint32(pixels.size())).u32(0).u32(offset);
    out.u32(12).u16(4).u16(1).u16(1).u16(8); // BITMAPCOREHEADER: 4 × 1, 8 bits
    out.bytes(bgr(red, false));
    out.bytes(bgr(green, false));
    out.bytes(pixels);
    TempFolder folder;
    const QImage image = loadPicture(folder.write("os2.bmp", out.data()));
    ASSERT_EQ(image.size(), QSize(4, 1));
    EXPECT_EQ(image.pixel(0, 0) | 0xff000000u, red);
    EXPECT_EQ(image.pixel(1, 0) | 0xff000000u, green);
    EXPECT_EQ(image.pixel(2, 0) | 0xff000000u, black);
    EXPECT_EQ(image.pixel(3, 0) | 0xff000000u, red);
}

// A picture of the given size: the top half red, the bottom half green.
QImage halves(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, y < size.height() / 2 ? red : green);
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray jpegOf(const QImage& image)
{
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
    unsigned char* out = nullptr;
    unsigned long length = 0;
    if (tjCompress2(tj.get(), image.constBits(), image.width(), int(image.bytesPerLine()), image.height(), TJPF_BGRX,
            &out, &length, TJSAMP_444, 95, 0)
        != 0)
        return {};
    QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(length));
    tjFree(out);
    return jpeg;
}

// A BITMAPINFOHEADER bitmap whose pixels are a JPEG (4) or PNG (5) file.
QByteArray bmpWithStream(QSize size, quint32 compression, const QByteArray& stream)
{
    LittleEndianBytes out;
    const quint32 offset = 14 + 40;
    out.u16(0x4D42).u32(offset + quint32(stream.size())).u32(0).u32(offset);
    out.u32(40).i32(size.width()).i32(size.height()).u16(1).u16(0).u32(compression).u32(quint32(stream.size()));
    out.i32(2835).i32(2835).u32(0).u32(0);
    out.bytes(stream);
    return out.data();
}

struct EmbeddedCase {
    const char* name;
    QByteArray file;
    const char* error; // the loader's reason, or nullptr: a picture of 8 × 6, red over green
};

class PictureBmpEmbedded : public testing::TestWithParam<EmbeddedCase> { };

// Qt's BMP reader refuses both codings; the stream is a whole file of its own, top row first.
TEST_P(PictureBmpEmbedded, DecodesTheStreamItCarries)
{
    const EmbeddedCase& c = GetParam();
    TempFolder folder;
    const QString path = folder.write("page.bmp", c.file);
    if (c.error) {
        try {
            loadPicture(path);
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.message().toStdString(), cannotLoad(path) + c.error);
        }
        return;
    }
    const QImage image = loadPicture(path);
    ASSERT_EQ(image.size(), QSize(8, 6));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image, loadPicture(path)) << "two loads gave different pixels";
    // JPEG is lossy: the colour that dominates is enough.
    for (const QPoint at : { QPoint(0, 0), QPoint(7, 1) })
        EXPECT_GT(qRed(image.pixel(at)), 150) << at.x() << "," << at.y();
    for (const QPoint at : { QPoint(0, 5), QPoint(7, 4) })
        EXPECT_GT(qGreen(image.pixel(at)), 120) << at.x() << "," << at.y();
}

const QSize embeddedSize(8, 6);

INSTANTIATE_TEST_SUITE_P(Files, PictureBmpEmbedded,
    testing::Values(EmbeddedCase { "jpeg", bmpWithStream(embeddedSize, 4, jpegOf(halves(embeddedSize))), nullptr },
        EmbeddedCase { "png", bmpWithStream(embeddedSize, 5, pngOf(halves(embeddedSize))), nullptr },
        EmbeddedCase { "png_larger_than_the_header_says", bmpWithStream(embeddedSize, 5, pngOf(halves({ 8, 7 }))),
            "the embedded PNG is 8 × 7 pixels, the bitmap header says 8 × 6" },
        EmbeddedCase { "png_stream_missing", bmpWithStream(embeddedSize, 5, {}), "the embedded PNG is missing" },
        // Qt's PNG reader gives no picture for a stream that ends early.
        EmbeddedCase { "png_cut_short", bmpWithStream(embeddedSize, 5, pngOf(halves(embeddedSize)).chopped(20)),
            "Unable to read image data" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
