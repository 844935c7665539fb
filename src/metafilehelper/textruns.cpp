// SPDX-License-Identifier: GPL-3.0-or-later
// Text runs: read from libemf2svg's SVG, sent and checked in their fixed form, drawn ahead as QtSvg draws them.
#include "metafilehelper/textruns.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace vorundel {
namespace {

using namespace textruns;

// The font attributes and the characters (entities resolved, CDATA as it is, a tspan's text
// included) of the text element that element holds; what came before a fault in it (a file cut
// short) counts. Absent attributes are null.
struct TextElement {
    QString family, size, weight, style, characters;
};

TextElement textElementOf(QByteArrayView element)
{
    TextElement text;
    QXmlStreamReader reader(QByteArray::fromRawData(element.data(), element.size()));
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth++ == 0) {
                const QXmlStreamAttributes attributes = reader.attributes();
                text.family = attributes.value(QLatin1String("font-family")).toString();
                text.size = attributes.value(QLatin1String("font-size")).toString();
                text.weight = attributes.value(QLatin1String("font-weight")).toString();
                text.style = attributes.value(QLatin1String("font-style")).toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0)
                break;
        } else if (token == QXmlStreamReader::Characters) {
            text.characters += reader.text();
        }
    }
    return text;
}

// A font size as QtSvg reads it: a number, in pixels (no unit or px); 0 for anything else.
double sizeOf(const QString& value)
{
    QString number = value.trimmed();
    if (number.endsWith(QLatin1String("px")))
        number.chop(2);
    bool ok = false;
    const double size = number.toDouble(&ok);
    return ok && size > 0 ? std::min(size, 65535.0) : 0;
}

int weightOf(const QString& value)
{
    if (value.isNull() || value == QLatin1String("normal"))
        return 400;
    if (value == QLatin1String("bold"))
        return 700;
    bool ok = false;
    const int weight = value.toInt(&ok);
    return ok ? weight : 0; // bolder and lighter depend on the parent: not told
}

int styleOf(const QString& value)
{
    if (value.isNull() || value == QLatin1String("normal"))
        return 0;
    return value == QLatin1String("italic") ? 1 : value == QLatin1String("oblique") ? 2 : -1;
}

// The characters a run may hold: printable ones, whole surrogate pairs.
bool allDrawable(const char16_t* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= length || !QChar::isLowSurrogate(text[i + 1]))
                return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c) || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

bool inBounds(const WireRun& run)
{
    return run.pixelSize >= kLeastPixelSize && run.pixelSize <= kMostPixelSize && run.weight >= 1 && run.weight <= 1000
        && run.style <= 2 && run.familyLength >= 1 && run.familyLength <= kMostFamilyChars && run.characterCount >= 1
        && run.characterCount <= kMostCharacters && allDrawable(run.family, run.familyLength)
        && allDrawable(run.characters, run.characterCount);
}

// Adds the characters of text to run not yet in it, as far as the bound allows (a pair whole).
void addCharacters(TextRun& run, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString c = text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        if (c[0].unicode() < 0x20 || (!pair && c[0].isSurrogate()) || run.characters.contains(c))
            continue;
        if (run.characters.size() + c.size() > kMostCharacters)
            return;
        run.characters += c;
    }
}

} // namespace

std::vector<TextRun> textRunsOfSvg(QByteArrayView svg)
{
    std::vector<TextRun> runs;
    for (qsizetype at = 0; (at = svg.indexOf("<text", at)) >= 0;) {
        const qsizetype start = at;
        const qsizetype tagEnd = svg.indexOf('>', at);
        if (tagEnd < 0)
            break;
        const QByteArrayView tag = svg.sliced(at + 5, tagEnd - at - 5);
        at = tagEnd + 1;
        if (!tag.isEmpty() && tag[0] != ' ' && tag[0] != '\t' && tag[0] != '\n' && tag[0] != '\r')
            continue; // another element whose name starts so
        const qsizetype close = tag.endsWith('/') ? at : svg.indexOf("</text>", at);
        // Only the text elements are read as XML: the page's thousands of shapes are not this
        // process's business before QtSvg reads them.
        const qsizetype end = close < 0 ? svg.size() : close + (tag.endsWith('/') ? 0 : 7);
        const TextElement element = textElementOf(svg.sliced(start, end - start));
        const QString& text = element.characters;
        QString family = element.family.trimmed();
        if (family.size() >= 2 && (family[0] == QLatin1Char('"') || family[0] == QLatin1Char('\'')))
            family = family.mid(1, family.size() - 2);
        const double size = sizeOf(element.size);
        const int weight = weightOf(element.weight);
        const int style = styleOf(element.style);
        if (family.isEmpty() || family.size() > kMostFamilyChars || size <= 0 || weight < 1 || weight > 1000
            || style < 0 || text.isEmpty())
            continue;
        // As QtSvg lays text out: at 100 / size times the size, cut to whole pixels.
        const double scale = 100.0 / size;
        const int pixelSize = int(size * scale);
        const auto same = [&](const TextRun& r) {
            return r.family == family && r.pixelSize == pixelSize && r.weight == weight && r.style == style;
        };
        auto run = std::find_if(runs.begin(), runs.end(), same);
        if (run == runs.end()) {
            if (int(runs.size()) == kMostRuns)
                continue;
            runs.push_back({ family, pixelSize, weight, style, {} });
            run = runs.end() - 1;
        }
        addCharacters(*run, text);
        if (close < 0)
            break;
    }
    std::erase_if(runs, [](const TextRun& r) { return r.characters.isEmpty(); });
    return runs;
}

QByteArray encodeTextRuns(const std::vector<TextRun>& runs)
{
    QByteArray message(kMessageSize, '\0');
    WireRuns wire {};
    for (const TextRun& run : runs) {
        if (wire.count == kMostRuns)
            break;
        WireRun& w = wire.runs[wire.count++];
        w.pixelSize = std::uint16_t(std::clamp(run.pixelSize, 0, 0xFFFF));
        w.weight = std::uint16_t(std::clamp(run.weight, 0, 0xFFFF));
        w.style = std::uint8_t(std::clamp(run.style, 0, 0xFF));
        w.familyLength = std::uint8_t(std::min<qsizetype>(run.family.size(), kMostFamilyChars));
        std::memcpy(w.family, run.family.utf16(), w.familyLength * sizeof(char16_t));
        w.characterCount = std::uint16_t(std::min<qsizetype>(run.characters.size(), kMostCharacters));
        std::memcpy(w.characters, run.characters.utf16(), w.characterCount * sizeof(char16_t));
    }
    std::memcpy(message.data(), &wire, sizeof wire);
    return message;
}

std::optional<std::vector<TextRun>> decodeTextRuns(QByteArrayView message)
{
    if (message.size() != kMessageSize)
        return std::nullopt;
    WireRuns wire;
    std::memcpy(&wire, message.data(), sizeof wire);
    if (wire.count > std::uint32_t(kMostRuns))
        return std::nullopt;
    std::vector<TextRun> runs;
    for (std::uint32_t i = 0; i < wire.count; ++i) {
        const WireRun& w = wire.runs[i];
        if (!inBounds(w))
            continue;
        runs.push_back({ QString::fromUtf16(w.family, w.familyLength), w.pixelSize, w.weight, w.style,
            QString::fromUtf16(w.characters, w.characterCount) });
    }
    return runs;
}

void preDrawTextRuns(const std::vector<TextRun>& runs, const std::function<bool()>& stop)
{
    // A page's text is some 10 pixels high: QtSvg draws its 100-pixel layout under such a scale.
    QImage scratch(256, 32, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(0.1, 0.1);
    QPen outline(Qt::NoBrush, 1, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
    outline.setMiterLimit(4);
    for (const TextRun& run : runs) {
        if (stop && stop())
            return;
        // The font as QtSvg builds it from the painter's and the element's attributes.
        QFont font = painter.font();
        font.setFamilies({ run.family });
        font.setStyle(run.style == 1 ? QFont::StyleItalic : run.style == 2 ? QFont::StyleOblique : QFont::StyleNormal);
        font.setWeight(QFont::Weight(run.weight));
        font.setPixelSize(run.pixelSize);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Before it lays a text out, QtSvg measures its font as the painter has it (hinted) to
        // refuse texts too large to lay out: that is a font engine of its own.
        QFont measured = font;
        measured.setHintingPreference(QFont::PreferDefaultHinting);
        const QFontMetricsF metrics(measured);
        (void)metrics.height();
        (void)metrics.maxWidth();
        QTextLayout layout(run.characters);
        QTextOption option = layout.textOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = int(run.characters.size());
        range.format.setFont(font);
        range.format.setForeground(Qt::black);
        // QtSvg gives its text the outline of its default pen (one that paints nothing), which
        // sends the text to the painter as glyph outlines rather than through the glyph cache.
        range.format.setTextOutline(outline);
        layout.setFormats({ range });
        layout.beginLayout();
        while (layout.createLine().isValid()) { }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
}

} // namespace vorundel
