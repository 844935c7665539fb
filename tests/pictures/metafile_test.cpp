// SPDX-License-Identifier: GPL-3.0-or-later
// WMF and EMF page images: natural size, exact colours and placement, built here byte by byte.
#include "picturefixtures.h"

#include "platform/error.h"
#include "pictures/loader.h"

using namespace vorundel;
using vorundel::test::cannotLoad;
using vorundel::test::LittleEndianBytes;
using vorundel::test::TempFolder;

namespace {

const QColor blue(30, 90, 200);

quint32 colorRef(QColor c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// One WMF record: size in 16-bit words, function, parameters.
void wmfRecord(LittleEndianBytes& out, quint16 function, std::initializer_list<quint16> params)
{
    out.u32(quint32(3 + params.size())).u16(function);
    for (quint16 p : params)
        out.u16(p);
}

// A metafile in twips (1440 a inch) filling the rectangle left, top, right, bottom with colour;
// with a placeable header of the given box when placeable.
QByteArray wmfWithRectangle(bool placeable, QSize box, QRect rect, QColor colour, const QByteArray& text = {})
{
    LittleEndianBytes out;
    if (placeable) {
        out.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(qint16(box.width())).i16(qint16(box.height())).u16(1440).u32(0);
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= qFromLittleEndian<quint16>(out.data().constData() + i);
        out.u16(sum);
    }
    const qsizetype header = out.size();
    out.u16(1).u16(9).u16(0x0300).u32(0).u16(2).u32(0).u16(0); // sizes patched below
    wmfRecord(out, 0x020B, { 0, 0 }); // SETWINDOWORG y, x
    wmfRecord(out, 0x020C, { quint16(box.height()), quint16(box.width()) }); // SETWINDOWEXT
    const quint32 ref = colorRef(colour);
    wmfRecord(out, 0x02FC, { 0, quint16(ref & 0xffff), quint16(ref >> 16), 0 }); // CREATEBRUSHINDIRECT
    wmfRecord(out, 0x012D, { 0 }); // SELECTOBJECT
    wmfRecord(out, 0x041B, // RECTANGLE bottom, right, top, left
        { quint16(rect.bottom()), quint16(rect.right()), quint16(rect.top()), quint16(rect.left()) });
    if (!text.isEmpty()) {
        // CREATEFONTINDIRECT: 240 twips (16 px) high, normal weight, "Arial"; then select it.
        out.u32(3 + 9 + 16).u16(0x02FB).i16(-240).i16(0).i16(0).i16(0).i16(400);
        out.bytes(QByteArray("\0\0\0\0\0\0\0\0", 8)).bytes(QByteArray("Arial").leftJustified(32, '\0'));
        wmfRecord(out, 0x012D, { 1 }); // SELECTOBJECT
        QByteArray padded = text;
        if (padded.size() % 2)
            padded += '\0';
        out.u32(quint32(3 + 1 + padded.size() / 2 + 2)).u16(0x0521).u16(quint16(text.size())); // TEXTOUT
        out.bytes(padded).u16(quint16(box.height() / 2)).u16(quint16(box.width() / 8));
    }
    wmfRecord(out, 0x0000, {}); // EOF
    out.setU32(header + 6, quint32((out.size() - header) / 2));
    out.setU32(header + 12, 32);
    return out.data();
}

// An EMF: header with the given device bounds and frame (0.01 mm), one filled rectangle, EOF.
QByteArray emfWithRectangle(QRect bounds, QRect frame, QRect rect, QColor colour)
{
    LittleEndianBytes out;
    out.u32(1).u32(88); // EMR_HEADER
    out.i32(bounds.left()).i32(bounds.top()).i32(bounds.right()).i32(bounds.bottom());
    out.i32(frame.left()).i32(frame.top()).i32(frame.right()).i32(frame.bottom());
    out.u32(0x464D4520).u32(0x10000).u32(0).u32(5).u16(2).u16(0); // signature, version, bytes, records, handles
    out.u32(0).u32(0).u32(0); // no description, no palette
    out.i32(1920).i32(1080).i32(508).i32(286); // a 96 dpi screen
    out.u32(39).u32(24).u32(1).u32(0).u32(colorRef(colour)).u32(0); // EMR_CREATEBRUSHINDIRECT
    out.u32(37).u32(12).u32(1); // EMR_SELECTOBJECT
    out.u32(43).u32(24).i32(rect.left()).i32(rect.top()).i32(rect.right()).i32(rect.bottom()); // EMR_RECTANGLE
    out.u32(14).u32(20).u32(0).u32(16).u32(20); // EMR_EOF
    out.setU32(48, quint32(out.size()));
    return out.data();
}

bool isWhite(QRgb px)
{
    return (px & 0xffffff) == 0xffffff;
}

} // namespace

TEST(PictureWmf, PlaceableDrawsAtNaturalSizeWithExactColour)
{
    TempFolder folder;
    // 1 × 0.5 inch at 96 dpi; the rectangle spans twips 360..1080 × 180..540, pixels 24..72 × 12..36.
    const QString path = folder.write("chart.wmf",
        wmfWithRectangle(true, { 1440, 720 }, QRect(QPoint(360, 180), QPoint(1080, 540)), blue));
    const QImage image = loadPicture(path);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(96, 48));
    EXPECT_EQ(QColor(image.pixel(48, 24)), blue);
    EXPECT_EQ(QColor(image.pixel(27, 15)), blue);
    EXPECT_EQ(QColor(image.pixel(69, 33)), blue);
    for (const QPoint outside : { QPoint(2, 2), QPoint(20, 24), QPoint(76, 24), QPoint(48, 40), QPoint(93, 45) })
        EXPECT_TRUE(isWhite(image.pixel(outside))) << outside.x() << "," << outside.y();
}

TEST(PictureWmf, WithoutPlaceableHeaderTheDrawingGivesTheSize)
{
    TempFolder folder;
    const QImage image = loadPicture(
        folder.write("plain.WMF", wmfWithRectangle(false, { 1440, 720 }, QRect(QPoint(0, 0), QPoint(720, 360)), blue)));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), blue);
}

TEST(PictureWmf, TextIsDrawn)
{
    TempFolder folder;
    const QImage image = loadPicture(folder.write("label.wmf",
        wmfWithRectangle(true, { 1440, 720 }, QRect(QPoint(1400, 700), QPoint(1439, 719)), Qt::white, "Hello")));
    // The text runs from x = 12 px along the middle; the default text colour is black.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() * 3 / 4; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10);
}

TEST(PictureWmf, TruncatedMetafileIsInvalid)
{
    TempFolder folder;
    const QByteArray full = wmfWithRectangle(true, { 1440, 720 }, QRect(360, 180, 720, 360), blue);
    const QString path = folder.write("cut.wmf", full.left(22 + 18 + 4));
    EXPECT_THROW(
        {
            try {
                loadPicture(path);
            } catch (const Error& e) {
                EXPECT_EQ(e.message().toStdString(), cannotLoad(path) + "invalid metafile");
                throw;
            }
        },
        Error);
}

TEST(PictureEmf, FrameGivesNaturalSizeAndColourIsExact)
{
    TempFolder folder;
    // Frame 2646 × 1323 hundredths of a millimetre = 100 × 50 px at 96 dpi.
    const QImage image = loadPicture(folder.write("diagram.emf",
        emfWithRectangle(QRect(0, 0, 100, 50), QRect(0, 0, 2647, 1324), QRect(QPoint(25, 12), QPoint(75, 37)), blue)));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(QColor(image.pixel(50, 25)), blue);
    EXPECT_TRUE(isWhite(image.pixel(5, 5)));
    EXPECT_TRUE(isWhite(image.pixel(90, 45)));
}

TEST(PictureEmf, WrongSignatureIsInvalid)
{
    TempFolder folder;
    QByteArray bytes = emfWithRectangle(QRect(0, 0, 100, 50), QRect(0, 0, 2647, 1324), QRect(25, 12, 50, 25), blue);
    bytes[40] = 'X';
    const QString path = folder.write("fake.emf", bytes);
    try {
        loadPicture(path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message().toStdString(), cannotLoad(path) + "invalid metafile");
    }
}
