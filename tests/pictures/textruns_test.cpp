// SPDX-License-Identifier: GPL-3.0-or-later
// The text runs an EMF's drawing process reports: read from the SVG as QtSvg reads it, bounded,
// and checked on receipt so that nothing out of the ranges a page needs reaches a spare.
#include "metafilebytes.h"

#include "metafilehelper/emf.h"
#include "metafilehelper/textruns.h"

#include <cstring>

using namespace vorundel;
using namespace vorundel::test;

namespace {

// The element goes in verbatim, neither escaped nor balanced, so a caller can hand over broken
// markup. With the "unclosed" case the parser meets </g> while <text> is still open, and the text
// gathered up to there must still come back as a run.
QByteArray svgWithText(const QByteArray& element)
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">\n<g>"
        + element + "</g>\n</svg>\n";
}

// Copies the message into a struct so that a test can change single fields. It reads sizeof wire
// bytes without looking at the message's length, so pass only a full message such as
// encodeTextRuns returns.
textruns::WireRuns wireOf(const QByteArray& message)
{
    textruns::WireRuns wire;
    std::memcpy(&wire, message.constData(), sizeof wire);
    return wire;
}

// The inverse of wireOf. QByteArray copies the bytes, so the result does not depend on the
// lifetime of wire.
QByteArray messageOf(const textruns::WireRuns& wire)
{
    return QByteArray(reinterpret_cast<const char*>(&wire), sizeof wire);
}

// Fields in order: family, pixel size, weight, style, characters. The damage cases below index
// into this run: they need at least two characters in the family and exactly three in the text,
// because index 2 has to be the last one.
const TextRun arial { QStringLiteral("Arial"), 100, 400, 0, QStringLiteral("Ag1") };

} // namespace

// The runs of a real page: what libemf2svg writes for two fonts, one of them used twice.
TEST(TextRuns, OfAPageAreItsFontsWithTheirCharacters)
{
    LittleEndianBytes records;
    records.bytes(emfText(1, QStringLiteral("Arial"), 40, 400, false, { 20, 60 }, QStringLiteral("Hello")));
    records.bytes(emfText(2, QStringLiteral("Arial"), 40, 400, false, { 20, 120 }, QStringLiteral("World")));
    records.bytes(emfText(3, QStringLiteral("Times New Roman"), 30, 700, true, { 200, 60 }, QStringLiteral("Ab")));
    const QByteArray emf = emfFile(QRect(0, 0, 399, 199), QRect(0, 0, 10583, 5292), records.data(), 4);
    std::vector<TextRun> runs;
    bool toldFirst = false;
    // The view does not own the SVG, so the runs are extracted inside the callback and only the
    // finished vector is kept. The flag tells a callback that was not called from one that found
    // no text.
    const QImage page = decodeEmf(emf, QStringLiteral("page.emf"), {}, [&](QByteArrayView svg) {
        toldFirst = true;
        runs = textRunsOfSvg(svg);
    });
    EXPECT_TRUE(toldFirst);
    EXPECT_FALSE(page.isNull());
    // An assertion that stops the test, since the lines below index both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].family, QStringLiteral("Arial"));
    // Both Arial texts share one run, which holds each character once in order of first
    // appearance: "Hello" gives H, e, l, o, then "World" adds only W, r and d.
    EXPECT_EQ(runs[0].characters, QStringLiteral("HeloWrd"));
    EXPECT_EQ(runs[0].style, 0);
    EXPECT_EQ(runs[1].family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(runs[1].characters, QStringLiteral("Ab"));
    EXPECT_EQ(runs[1].weight, 700);
    EXPECT_EQ(runs[1].style, 1);
    // The fonts were asked for at heights 40 and 30, yet both report about 100, because sizes are
    // scaled to 100 and then cut to a whole number. Whether that yields 99 or 100 depends on
    // rounding, so either passes.
    for (const TextRun& run : runs)
        EXPECT_TRUE(run.pixelSize == 99 || run.pixelSize == 100) << run.pixelSize;
}

// Font sizes 9, 12 and 20 are all expected as 100, so pixelSize is the scaled size and not the
// attribute's value. Without the attributes, weight is 400 and style 0; oblique is style 2, while
// the italic font above gave 1. An empty list means that the text yields no run at all, rather
// than one with guessed values.
TEST(TextRuns, AreReadAsQtSvgReadsTheText)
{
    const struct {
        const char* name;
        QByteArray element;
        std::vector<TextRun> runs;
    } cases[] = {
        { "cdata", R"(<text font-family="Arial" font-size="12" ><![CDATA[A<g]]></text>)",
            { { "Arial", 100, 400, 0, "A<g" } } },
        { "entities", R"(<text font-family="Arial" font-size="12">&amp;&#x263A;&#65;</text>)",
            { { "Arial", 100, 400, 0, QStringLiteral("&\u263AA") } } },
        { "quoted family, px, attribute spacing", R"(<text font-family = "'Courier New'" font-size="20px">x</text>)",
            { { "Courier New", 100, 400, 0, "x" } } },
        // 100 / 11.3272 × 11.3272 falls short of 100: QtSvg lays this one out at 99 pixels.
        { "size cut as QtSvg cuts it", R"(<text font-family="Arial" font-size="11.3272">x</text>)",
            { { "Arial", 99, 400, 0, "x" } } },
        { "bold, oblique",
            R"(<text font-family="Arial" font-size="9" font-weight="bold" font-style="oblique">b</text>)",
            { { "Arial", 100, 700, 2, "b" } } },
        { "a tspan's text", R"(<text font-family="Arial" font-size="9">a<tspan>b</tspan></text>)",
            { { "Arial", 100, 400, 0, "ab" } } },
        { "no size", R"(<text font-family="Arial">x</text>)", {} },
        { "size in points", R"(<text font-family="Arial" font-size="9pt">x</text>)", {} },
        { "weight from the parent", R"(<text font-family="Arial" font-size="9" font-weight="bolder">x</text>)", {} },
        { "weight past the scale", R"(<text font-family="Arial" font-size="9" font-weight="1200">x</text>)", {} },
        { "no family", R"(<text font-size="9">x</text>)", {} },
        { "no characters", R"(<text font-family="Arial" font-size="9"></text>)", {} },
        { "another element", R"(<textPath font-family="Arial" font-size="9">x</textPath>)", {} },
        { "unclosed", R"(<text font-family="Arial" font-size="9">xy)", { { "Arial", 100, 400, 0, "xy" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(textRunsOfSvg(svgWithText(c.element)), c.runs) << c.name;
}

TEST(TextRuns, AreBoundedWhenRead)
{
    // Each family name is different, so no two texts can merge into one run and the limit is
    // really exceeded by five.
    QByteArray manyFonts;
    for (int i = 0; i < textruns::kMostRuns + 5; ++i)
        manyFonts += "<text font-family=\"Font" + QByteArray::number(i) + "\" font-size=\"9\">x</text>";
    EXPECT_EQ(textRunsOfSvg(svgWithText(manyFonts)).size(), size_t(textruns::kMostRuns));

    // Distinct characters up to the bound, a pair whole or not at all: one that does not fit ends
    // the run.
    QString text;
    // Sizes count UTF-16 units, and each of these characters takes one. The loop leaves room for
    // exactly one more unit.
    for (char16_t c = 0x4E00; text.size() < textruns::kMostCharacters - 1; ++c)
        text += QChar(c);
    // The emoji needs two units where one is left, so it is left out whole. The z would fit by
    // itself but must be missing too, which shows that reading stops at the first character that
    // does not fit instead of skipping it.
    text += QString::fromUcs4(U"\U0001F600z");
    const auto runs
        = textRunsOfSvg(svgWithText("<text font-family=\"Arial\" font-size=\"9\">" + text.toUtf8() + "</text>"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].characters, text.left(textruns::kMostCharacters - 1));
}

TEST(TextRuns, SurviveTheirMessage)
{
    // The second run differs from the first in each field and has characters outside ASCII, so a
    // swapped field or a narrowed character would show.
    const std::vector<TextRun> runs { arial, { QStringLiteral("Times New Roman"), 99, 700, 1, QStringLiteral("ÀΩ✓") } };
    const QByteArray message = encodeTextRuns(runs);
    // The message has this one size however many runs it carries; two are sent here.
    EXPECT_EQ(message.size(), textruns::kMessageSize);
    EXPECT_EQ(decodeTextRuns(message), runs);
}

// What a process that read a hostile file might send: the server drops each run outside the
// ranges a page needs, and whole messages that are not of the form.
TEST(TextRuns, OutOfBoundsAreDroppedWhenChecked)
{
    // Each change breaks one field of an otherwise valid run. Numeric cases sit just past a limit,
    // such as 1001 for a weight that may reach 1000. The high surrogate goes in the last place,
    // with nothing after it to pair with, and the low one in the first, with nothing before it.
    const struct {
        const char* name;
        std::function<void(textruns::WireRun&)> change;
    } cases[] = {
        { "pixel size too small", [](auto& r) { r.pixelSize = textruns::kLeastPixelSize - 1; } },
        { "pixel size too large", [](auto& r) { r.pixelSize = textruns::kMostPixelSize + 1; } },
        { "weight 0", [](auto& r) { r.weight = 0; } },
        { "weight past 1000", [](auto& r) { r.weight = 1001; } },
        { "no such style", [](auto& r) { r.style = 3; } },
        { "no family", [](auto& r) { r.familyLength = 0; } },
        { "family longer than its field", [](auto& r) { r.familyLength = textruns::kMostFamilyChars + 1; } },
        { "control character in the family", [](auto& r) { r.family[1] = u'\n'; } },
        { "no characters", [](auto& r) { r.characterCount = 0; } },
        { "more characters than the field", [](auto& r) { r.characterCount = textruns::kMostCharacters + 1; } },
        { "lone high surrogate", [](auto& r) { r.characters[2] = 0xD83D; } },
        { "lone low surrogate", [](auto& r) { r.characters[0] = 0xDE00; } },
        { "C1 control", [](auto& r) { r.characters[1] = 0x9B; } },
        { "non-character", [](auto& r) { r.characters[1] = 0xFFFF; } },
    };
    // Two equal runs, of which only the first is damaged. Getting exactly one back shows that a
    // bad run is dropped without losing its neighbour.
    const QByteArray valid = encodeTextRuns({ arial, arial });
    for (const auto& c : cases) {
        // A new copy for each case, so that damage does not carry over to the next.
        textruns::WireRuns wire = wireOf(valid);
        c.change(wire.runs[0]);
        EXPECT_EQ(decodeTextRuns(messageOf(wire)), std::vector<TextRun> { arial }) << c.name;
    }

    // A count beyond the limit rejects the whole message, unlike a bad run: the result is empty
    // instead of a shorter list.
    textruns::WireRuns tooMany = wireOf(valid);
    tooMany.count = textruns::kMostRuns + 1;
    EXPECT_FALSE(decodeTextRuns(messageOf(tooMany)).has_value());
    // The length must match exactly: one byte short, one byte extra and no bytes at all are each
    // refused.
    EXPECT_FALSE(decodeTextRuns(valid.left(valid.size() - 1)).has_value());
    EXPECT_FALSE(decodeTextRuns(valid + '\0').has_value());
    EXPECT_FALSE(decodeTextRuns(QByteArray()).has_value());
}
