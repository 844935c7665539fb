// SPDX-License-Identifier: GPL-3.0-or-later
// Text runs: read from libemf2svg's SVG, sent and checked in their fixed form, drawn ahead as QtSvg draws them.
#include "pictures/textruns.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace vorundel {
namespace {

using namespace textruns;

// The characters of an XML text or attribute value, its entities resolved.
QString unescaped(QByteArrayView text)
{
    if (!text.contains('&'))
        return QString::fromUtf8(text);
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf('&', at);
        if (amp < 0) {
            out += QString::fromUtf8(text.sliced(at));
            break;
        }
        out += QString::fromUtf8(text.sliced(at, amp - at));
        const qsizetype semi = text.indexOf(';', amp);
        if (semi < 0 || semi - amp > 10) {
            out += QLatin1Char('&');
            at = amp + 1;
            continue;
        }
        const QByteArrayView name = text.sliced(amp + 1, semi - amp - 1);
        char32_t c = 0;
        if (name == "amp")
            c = '&';
        else if (name == "lt")
            c = '<';
        else if (name == "gt")
            c = '>';
        else if (name == "quot")
            c = '"';
        else if (name == "apos")
            c = '\'';
        else if (name.startsWith('#')) {
            bool ok = false;
            const uint value = name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                ? name.sliced(2).toByteArray().toUInt(&ok, 16)
                : name.sliced(1).toByteArray().toUInt(&ok, 10);
            if (ok && value > 0 && value <= 0x10FFFF)
                c = value;
        }
        if (c)
            out += QString::fromUcs4(&c, 1);
        at = semi + 1;
    }
    return out;
}

// The value of attribute name in the attributes of one start tag, unescaped; null when absent.
QString attribute(QByteArrayView tag, QByteArrayView name)
{
    for (qsizetype at = 0; (at = tag.indexOf(name, at)) >= 0; at += name.size()) {
        // A whole attribute name: not the end of a longer one ("font-size" in "x-font-size").
        if (at > 0 && tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n' && tag[at - 1] != '\r')
            continue;
        qsizetype i = at + name.size();
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        const qsizetype end = tag.indexOf(tag[i], i + 1);
        if (end < 0)
            return {};
        return unescaped(tag.sliced(i + 1, end - i - 1));
    }
    return {};
}

// The characters of a text element's content: CDATA sections as they are, other text unescaped,
// tags (a tspan) left out.
QString contentOf(QByteArrayView content)
{
    QString out;
    qsizetype at = 0;
    while (at < content.size()) {
        const qsizetype lt = content.indexOf('<', at);
        out += unescaped(content.sliced(at, (lt < 0 ? content.size() : lt) - at));
        if (lt < 0)
            break;
        if (content.sliced(lt).startsWith("<![CDATA[")) {
            const qsizetype end = content.indexOf("]]>", lt + 9);
            out += QString::fromUtf8(content.sliced(lt + 9, (end < 0 ? content.size() : end) - lt - 9));
            at = end < 0 ? content.size() : end + 3;
        } else {
            const qsizetype gt = content.indexOf('>', lt);
            at = gt < 0 ? content.size() : gt + 1;
        }
    }
    return out;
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
        const qsizetype tagEnd = svg.indexOf('>', at);
        if (tagEnd < 0)
            break;
        const QByteArrayView tag = svg.sliced(at + 5, tagEnd - at - 5);
        at = tagEnd + 1;
        if (!tag.isEmpty() && tag[0] != ' ' && tag[0] != '\t' && tag[0] != '\n' && tag[0] != '\r')
            continue; // another element whose name starts so
        const qsizetype close = tag.endsWith('/') ? at : svg.indexOf("</text>", at);
        const QString text = contentOf(svg.sliced(at, (close < 0 ? svg.size() : close) - at));
        QString family = attribute(tag, "font-family").trimmed();
        if (family.size() >= 2 && (family[0] == QLatin1Char('"') || family[0] == QLatin1Char('\'')))
            family = family.mid(1, family.size() - 2);
        const double size = sizeOf(attribute(tag, "font-size"));
        const int weight = weightOf(attribute(tag, "font-weight"));
        const int style = styleOf(attribute(tag, "font-style"));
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
