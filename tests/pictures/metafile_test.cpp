// SPDX-License-Identifier: GPL-3.0-or-later
// WMF and EMF page images: natural size, exact colours and placement, built here byte by byte.
#include "metafilebytes.h"

#include "pictures/loader.h"
#include "platform/error.h"

#include <optional>

using namespace vorundel;
using vorundel::test::cannotLoad;
using vorundel::test::LittleEndianBytes;
using vorundel::test::TempFolder;
using namespace vorundel::test;

TEST(PictureWmf, PlaceableDrawsAtNaturalSizeWithExactColour)
{
    TempFolder folder;
    // 1 × 0.5 inch at 96 dpi; the rectangle spans twips 360..1080 × 180..540, pixels 24..72 × 12..36.
    const QString path = folder.write(
        "chart.wmf", wmfWithRectangle(true, { 1440, 720 }, QRect(QPoint(360, 180), QPoint(1080, 540)), blue));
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

namespace {

constexpr quint16 kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;
constexpr quint16 kCreateBrush = 0x02FC, kCreatePen = 0x02FA, kCreateFont = 0x02FB, kDibPatternBrush = 0x0142;
constexpr quint16 kSelect = 0x012D, kDelete = 0x01F0, kRectangle = 0x041B, kPolyPolygon = 0x0538, kTextOut = 0x0521;

// Window 1440 × 720 at the origin: with the box below, 15 units a pixel.
void window(LittleEndianBytes& out, quint16 width = 1440, quint16 height = 720)
{
    wmfRecord(out, kSetWindowOrg, { 0, 0 });
    wmfRecord(out, kSetWindowExt, { height, width });
}

void solidBrush(LittleEndianBytes& out, QColor colour)
{
    const quint32 ref = colorRef(colour);
    wmfRecord(out, kCreateBrush, { 0, quint16(ref & 0xffff), quint16(ref >> 16), 0 });
}

void rectangle(LittleEndianBytes& out, QRect r)
{
    wmfRecord(out, kRectangle, { quint16(r.bottom()), quint16(r.right()), quint16(r.top()), quint16(r.left()) });
}

// The square 360..1080 × 180..540 (pixels 24..72 × 12..36) as a one-polygon POLYPOLYGON.
void square(LittleEndianBytes& out)
{
    wmfRecord(out, kPolyPolygon, { 1, 4, 360, 180, 1080, 180, 1080, 540, 360, 540 });
}

void arialFont(LittleEndianBytes& out)
{
    out.u32(3 + 9 + 16).u16(kCreateFont).i16(-240).i16(0).i16(0).i16(0).i16(400);
    out.bytes(QByteArray("\0\0\0\0\0\0\0\0", 8)).bytes(QByteArray("Arial").leftJustified(32, '\0'));
}

void text(LittleEndianBytes& out, const QByteArray& s, quint16 x, quint16 y)
{
    QByteArray padded = s;
    if (padded.size() % 2)
        padded += '\0';
    out.u32(quint32(3 + 1 + padded.size() / 2 + 2)).u16(kTextOut).u16(quint16(s.size())).bytes(padded).u16(y).u16(x);
}

QByteArray patternBrush(const QByteArray& dib)
{
    LittleEndianBytes out;
    wmfRecordBytes(out, kDibPatternBrush, QByteArray("\x05\0\0\0", 4) + dib); // BS_DIBPATTERN, DIB_RGB_COLORS
    return out.data();
}

const QColor red(200, 30, 40);

std::string messageOf(const QString& path)
{
    try {
        loadPicture(path);
    } catch (const Error& e) {
        return e.message().toStdString();
    }
    return "(loaded)";
}

} // namespace

TEST(PictureWmf, PatternBrushFillsPolygonsWithItsBitmap)
{
    LittleEndianBytes records;
    window(records);
    records.bytes(patternBrush(dib24({ 8, 8 }, red)));
    square(records);
    TempFolder folder;
    const QImage image = loadPicture(folder.write("pattern.wmf", wmfPlaceable({ 1440, 720 }, 1440, 2, records.data())));
    ASSERT_EQ(image.size(), QSize(96, 48));
    EXPECT_EQ(QColor(image.pixel(48, 24)), red);
    EXPECT_EQ(QColor(image.pixel(30, 16)), red);
    EXPECT_TRUE(isWhite(image.pixel(10, 5)));
}

struct BrokenPatternCase {
    const char* name;
    QByteArray dib;
};

class PictureWmfBrokenPattern : public testing::TestWithParam<BrokenPatternCase> { };

// A pattern brush whose bitmap libwmf cannot read is not drawn as if it were fine.
TEST_P(PictureWmfBrokenPattern, IsAMessage)
{
    LittleEndianBytes records;
    window(records);
    records.bytes(patternBrush(GetParam().dib));
    square(records);
    TempFolder folder;
    const QString path = folder.write("pattern.wmf", wmfPlaceable({ 1440, 720 }, 1440, 2, records.data()));
    EXPECT_EQ(messageOf(path), cannotLoad(path) + "a bitmap in the metafile is cut short or damaged");
}

QByteArray withHeaderSize(QByteArray dib, quint32 size)
{
    qToLittleEndian(size, dib.data());
    return dib;
}

QByteArray withColourCount(QByteArray dib, quint32 count)
{
    qToLittleEndian(count, dib.data() + 32);
    return dib;
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, PictureWmfBrokenPattern,
    testing::Values(BrokenPatternCase { "cut_short", dib24({ 8, 8 }, red).left(40 + 2 * 24) },
        BrokenPatternCase { "header_only", dib24({ 8, 8 }, red).left(40) },
        // libwmf skips (size - 40) bytes with an unsigned count: four billion reads.
        BrokenPatternCase { "header_claims_20_bytes", withHeaderSize(dib24({ 8, 8 }, red), 20) },
        BrokenPatternCase { "header_larger_than_record", withHeaderSize(dib24({ 8, 8 }, red), 4000) },
        // libwmf allocates the colour count a true-colour header names: here 1.2 billion entries.
        BrokenPatternCase {
            "colour_count_of_a_true_colour_bitmap", withColourCount(dib24({ 8, 8 }, red), 1200000000) }),
    [](const auto& info) { return std::string(info.param.name); });

// Windows keeps an object that is deleted while selected, and writers rely on it; libwmf frees
// it and gives its slot to the next object, so the drawing would go on with a pen read as a font
// or brush (a crash, or garbage).
TEST(PictureWmf, ObjectDeletedWhileSelectedKeepsDrawing)
{
    LittleEndianBytes records;
    window(records);
    solidBrush(records, blue); // slot 0, selected
    wmfRecord(records, kSelect, { 0 });
    arialFont(records); // slot 1, selected
    wmfRecord(records, kDelete, { 1 });
    wmfRecord(records, kDelete, { 0 });
    wmfRecord(records, kCreatePen, { 5, 0, 0, 0, 0 }); // PS_NULL; would take a freed slot
    wmfRecord(records, kCreatePen, { 5, 0, 0, 0, 0 });
    rectangle(records, QRect(QPoint(360, 180), QPoint(1080, 540)));
    text(records, "Hello", 60, 650);
    TempFolder folder;
    const QImage image = loadPicture(folder.write("deleted.wmf", wmfPlaceable({ 1440, 720 }, 1440, 4, records.data())));
    EXPECT_EQ(QColor(image.pixel(48, 24)), blue); // the brush still fills
    int dark = 0;
    for (int y = 38; y < 48; ++y)
        for (int x = 0; x < 40; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 5) << "the text is drawn in the font still selected";
}

struct TextCase {
    const char* name;
    bool opaqueShapeBefore; // a shape drawn in OPAQUE background mode, background black
};

class PictureWmfText : public testing::TestWithParam<TextCase> { };

// Text is ink on the page, never a block: the background mode in force when the text is drawn
// (TRANSPARENT here) decides, not the one of the shape before it.
TEST_P(PictureWmfText, IsInkWithoutABlockBehindIt)
{
    constexpr quint16 kSetBkMode = 0x0102, kSetBkColor = 0x0201, opaque = 2, transparent = 1;
    LittleEndianBytes records;
    window(records);
    if (GetParam().opaqueShapeBefore) {
        wmfRecord(records, kSetBkMode, { opaque });
        wmfRecord(records, kSetBkColor, { 0, 0 });
        solidBrush(records, Qt::white);
        rectangle(records, QRect(QPoint(1200, 60), QPoint(1380, 240)));
        wmfRecord(records, kSetBkMode, { transparent });
    }
    arialFont(records);
    text(records, "Hello", 60, 300);
    TempFolder folder;
    const QImage image = loadPicture(folder.write("label.wmf", wmfPlaceable({ 1440, 720 }, 1440, 2, records.data())));
    // The text (16 px high from x = 4 px, y = 20 px) is glyphs: a fraction of its box, not all of it.
    QRect inked;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 70; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++dark;
                inked |= QRect(x, y, 1, 1);
            }
    ASSERT_GT(dark, 10) << "no text";
    EXPECT_LT(dark, inked.width() * inked.height() / 2)
        << "a block behind the text, " << inked.width() << " × " << inked.height();
}

INSTANTIATE_TEST_SUITE_P(Files, PictureWmfText,
    testing::Values(TextCase { "plain", false }, TextCase { "after_an_opaque_shape", true }),
    [](const auto& info) { return std::string(info.param.name); });

// GDI scales text with the mapping on both axes: a window twice as wide on the same frame gives
// glyphs half as wide, not glyphs of their usual shape running into their neighbours.
TEST(PictureWmf, TextFollowsAnUnequalMapping)
{
    const auto inkWidth = [](quint16 windowWidth) {
        LittleEndianBytes records;
        wmfRecord(records, kSetMapMode, { 8 }); // MM_ANISOTROPIC
        window(records, windowWidth, 720);
        arialFont(records);
        text(records, "Hello", 60, 300);
        TempFolder folder;
        const QImage image
            = loadPicture(folder.write("squeezed.wmf", wmfPlaceable({ 1440, 720 }, 1440, 1, records.data())));
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    left = std::min(left, x), right = std::max(right, x);
        return right - left + 1;
    };
    const int usual = inkWidth(1440), squeezed = inkWidth(2880);
    ASSERT_GT(usual, 20);
    EXPECT_NEAR(double(squeezed) / usual, 0.5, 0.1) << usual << " and " << squeezed << " pixels";
}

struct AlignCase {
    const char* name;
    quint16 align; // TA_LEFT, TA_RIGHT or TA_CENTER, on the baseline
    quint16 x; // the reference point, window units
    double fixed; // the part of the text's width left of the point
};

class PictureWmfAlignedText : public testing::TestWithParam<AlignCase> { };

// libwmf lays a width measured in device units of the y axis along x: on a page whose window
// maps onto its device space with unequal scales (this one by 2:1), centred or right-aligned
// text drawn by its widths lands off its point, its background box twice as wide as the text.
TEST_P(PictureWmfAlignedText, SitsOnItsPointWithItsBoxAroundIt)
{
    constexpr quint16 kSetTextAlign = 0x012E, kSetBkMode = 0x0102, kSetBkColor = 0x0201, taBaseline = 24;
    const AlignCase& c = GetParam();
    const QColor yellow(255, 255, 0);
    LittleEndianBytes records;
    wmfRecord(records, kSetMapMode, { 8 }); // MM_ANISOTROPIC: 1440 × 720 onto libwmf's 1024 × 1024
    window(records);
    // A frame round the page: the drawing fills it, so its place is kept as it is.
    solidBrush(records, Qt::white);
    rectangle(records, QRect(0, 0, 1440, 720));
    wmfRecord(records, kSetTextAlign, { quint16(c.align | taBaseline) });
    wmfRecord(records, kSetBkMode, { 2 }); // OPAQUE
    wmfRecord(records, kSetBkColor, { quint16(colorRef(yellow) & 0xffff), quint16(colorRef(yellow) >> 16) });
    arialFont(records);
    text(records, "Hello", c.x, 500);
    TempFolder folder;
    const QImage image = loadPicture(folder.write("aligned.wmf", wmfPlaceable({ 1440, 720 }, 1440, 2, records.data())));
    ASSERT_EQ(image.size(), QSize(96, 48));
    int inkLeft = 96, inkRight = -1, boxLeft = 96, boxRight = -1;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x) {
            const QColor pixel(image.pixel(x, y));
            if (qGray(pixel.rgb()) < 100)
                inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            else if (pixel.blue() < 100 && pixel.red() > 200)
                boxLeft = std::min(boxLeft, x), boxRight = std::max(boxRight, x);
        }
    ASSERT_GT(inkRight - inkLeft, 20) << "no text";
    const double point = c.x / 15.0; // pixels
    const double width = inkRight - inkLeft + 1;
    EXPECT_NEAR(inkLeft + c.fixed * width, point, 3) << "ink " << inkLeft << ".." << inkRight;
    EXPECT_LE(boxLeft, inkLeft + 1);
    EXPECT_GE(boxRight, inkRight - 1);
    EXPECT_LE(boxRight - boxLeft + 1, width + 6) << "box " << boxLeft << ".." << boxRight;
}

INSTANTIATE_TEST_SUITE_P(Alignments, PictureWmfAlignedText,
    testing::Values(
        AlignCase { "left", 0, 240, 0 }, AlignCase { "centre", 6, 720, 0.5 }, AlignCase { "right", 2, 1200, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    QSize box;
    quint16 inch;
    std::optional<quint16> mapMode;
    QSize window;
    QRect rect; // in window units: pixels 24..72 × 12..36 of the 96 × 48 picture
};

class PictureWmfWindow : public testing::TestWithParam<WindowCase> { };

// A player maps the metafile's window onto the picture's frame whatever units the two are in;
// libwmf alone draws these into a 1024-unit viewport or takes units for points: a blank page.
TEST_P(PictureWmfWindow, MapsOntoTheFrame)
{
    const WindowCase& c = GetParam();
    LittleEndianBytes records;
    if (c.mapMode)
        wmfRecord(records, kSetMapMode, { *c.mapMode });
    window(records, quint16(c.window.width()), quint16(c.window.height()));
    solidBrush(records, blue);
    rectangle(records, c.rect);
    TempFolder folder;
    const QImage image = loadPicture(folder.write("frame.wmf", wmfPlaceable(c.box, c.inch, 1, records.data())));
    ASSERT_EQ(image.size(), QSize(96, 48));
    EXPECT_EQ(QColor(image.pixel(48, 24)), blue);
    EXPECT_EQ(QColor(image.pixel(27, 15)), blue);
    EXPECT_EQ(QColor(image.pixel(69, 33)), blue);
    for (const QPoint outside : { QPoint(2, 2), QPoint(20, 24), QPoint(76, 24), QPoint(48, 40) })
        EXPECT_TRUE(isWhite(image.pixel(outside))) << outside.x() << "," << outside.y();
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureWmfWindow,
    testing::Values(
        WindowCase { "anisotropic", { 1440, 720 }, 1440, 8, { 1440, 720 }, QRect(QPoint(360, 180), QPoint(1080, 540)) },
        WindowCase { "anisotropic_other_units", { 96, 48 }, 96, 8, { 4800, 2400 },
            QRect(QPoint(1200, 600), QPoint(3600, 1800)) },
        WindowCase { "isotropic", { 1440, 720 }, 1440, 7, { 1440, 720 }, QRect(QPoint(360, 180), QPoint(1080, 540)) },
        WindowCase { "no_mapping_mode_window_in_twips", { 96, 48 }, 96, std::nullopt, { 1440, 720 },
            QRect(QPoint(360, 180), QPoint(1080, 540)) },
        // Drawn 600 units right of where it fits, running past the frame: the writer dropped a
        // window origin. It is shown whole, in the middle of the frame across.
        WindowCase { "drawing_past_the_frame", { 1440, 720 }, 1440, 8, { 1440, 720 },
            QRect(QPoint(960, 180), QPoint(1680, 540)) }),
    [](const auto& info) { return std::string(info.param.name); });

struct BlankCase {
    const char* name;
    const char* file;
    QByteArray bytes;
};

class PictureMetafileBlank : public testing::TestWithParam<BlankCase> { };

TEST_P(PictureMetafileBlank, SaysItContainsNoDrawing)
{
    TempFolder folder;
    const QString path = folder.write(GetParam().file, GetParam().bytes);
    EXPECT_EQ(messageOf(path), cannotLoad(path) + "the metafile contains no drawing");
}

QByteArray wmfWindowOnly()
{
    LittleEndianBytes records;
    window(records);
    return wmfPlaceable({ 1440, 720 }, 1440, 0, records.data());
}

INSTANTIATE_TEST_SUITE_P(Files, PictureMetafileBlank,
    testing::Values(BlankCase { "wmf_window_only", "blank.wmf", wmfWindowOnly() },
        BlankCase { "emf_no_records", "blank.emf", emfFile(QRect(0, 0, 99, 49), QRect(0, 0, 2646, 1323), {}, 1) }),
    [](const auto& info) { return std::string(info.param.name); });

struct DefaultViewportCase {
    const char* name;
    QRect bounds; // device pixels, as the header gives them
    QRect rect; // logical units: pixels 25..75 × 5..20 of the 100 × 50 picture, drawn right
};

class PictureEmfDefaultViewport : public testing::TestWithParam<DefaultViewportCase> { };

// Diagram tools write an anisotropic window of 1 × 1 and leave the viewport at its default, which
// GDI makes 1 × 1 too; libemf2svg's 0 × 0 put every shape on one point. Some of them draw with y
// running upward: their device bounds lie above the origin while the frame (0.01 mm) is below it,
// and the picture is shown frame side up, not mirrored.
TEST_P(PictureEmfDefaultViewport, DrawsInTheFrameTheRightWayUp)
{
    const DefaultViewportCase& c = GetParam();
    LittleEndianBytes records;
    records.u32(17).u32(12).u32(8); // EMR_SETMAPMODE MM_ANISOTROPIC
    records.u32(9).u32(16).i32(1).i32(1); // EMR_SETWINDOWEXTEX 1 × 1
    records.u32(39).u32(24).u32(1).u32(0).u32(colorRef(blue)).u32(0); // EMR_CREATEBRUSHINDIRECT
    records.u32(37).u32(12).u32(1); // EMR_SELECTOBJECT
    records.u32(43).u32(24).i32(c.rect.left()).i32(c.rect.top()).i32(c.rect.right()).i32(c.rect.bottom());
    TempFolder folder;
    const QImage image
        = loadPicture(folder.write("diagram.emf", emfFile(c.bounds, QRect(0, 0, 2646, 1323), records.data(), 2)));
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(QColor(image.pixel(50, 12)), blue);
    for (const QPoint outside : { QPoint(5, 5), QPoint(50, 37), QPoint(90, 45) })
        EXPECT_TRUE(isWhite(image.pixel(outside))) << outside.x() << "," << outside.y();
}

INSTANTIATE_TEST_SUITE_P(Files, PictureEmfDefaultViewport,
    testing::Values(
        DefaultViewportCase { "y_down", QRect(QPoint(0, 0), QPoint(99, 49)), QRect(QPoint(25, 5), QPoint(75, 20)) },
        DefaultViewportCase { "y_up", QRect(QPoint(0, -49), QPoint(99, 0)), QRect(QPoint(25, -20), QPoint(75, -5)) }),
    [](const auto& info) { return std::string(info.param.name); });
