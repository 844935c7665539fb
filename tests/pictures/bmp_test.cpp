// SPDX-License-Identifier: GPL-3.0-or-later
// BMP files other programs get wrong: every pixel defined and the same on every load, however
// the file is damaged, and the colours a short palette gives.
#include "picturefixtures.h"

#include "pictures/loader.h"
#include "platform/error.h"

#include <QColor>

#include <vector>

using namespace vorundel;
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

} // namespace
