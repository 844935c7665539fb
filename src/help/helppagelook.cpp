// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helppagelook.h"

#include <QBrush>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <vector>

namespace vorundel {

namespace {

// Where a format keeps what the page gave, before any restyling.
enum : int {
    // These numbers start above UserProperty, out of the way of Qt's own properties. The notes
    // live in the format itself, so they stay with the text they describe.
    kPageNoted = QTextFormat::UserProperty + 0x7100, // the page's values below are noted
    kPageFontPixels,
    kPageFontPoints,
    kPageForeground,
    kPageBackground,
    kPageImageWidth,
    kPageImageHeight,
};

// Qt's property first, then where its page value is kept. A further property to be restyled needs
// a pair here, or its first restyling would overwrite the page's value for good.
constexpr std::pair<int, int> kNoted[] = {
    { QTextFormat::FontPixelSize, kPageFontPixels },
    { QTextFormat::FontPointSize, kPageFontPoints },
    { QTextFormat::ForegroundBrush, kPageForeground },
    { QTextFormat::BackgroundBrush, kPageBackground },
    { QTextFormat::ImageWidth, kPageImageWidth },
    { QTextFormat::ImageHeight, kPageImageHeight },
};

// The page's value of property; invalid when the page gave none. The first restyling notes them all.
QVariant pageValue(QTextFormat& format, int saved)
{
    // Noting happens once per format, because afterwards Qt's properties hold restyled values:
    // noting 24 px at scale 2 as the page's size would double it again next time. The flag is set
    // even when the page gave nothing, so an absent value stays absent.
    if (!format.hasProperty(kPageNoted)) {
        for (const auto& [given, keep] : kNoted)
            if (format.hasProperty(given))
                format.setProperty(keep, format.property(given));
        format.setProperty(kPageNoted, true);
    }
    return format.property(saved);
}

QBrush lookBrush(const QBrush& brush, bool dark)
{
    // A brush without a style paints nothing, so there is no colour to invert.
    if (!dark || brush.style() == Qt::NoBrush)
        return brush;
    QBrush b = brush;
    b.setColor(invertedColour(brush.color()));
    return b;
}

// Colours of a paragraph, a frame, a table or a cell: the background only.
template <typename Format> bool restyleBackground(Format& format, bool dark)
{
    const QVariant page = pageValue(format, kPageBackground);
    // No background of its own: the palette's shows through. The caller then does not write the
    // format back, and the notes made in this copy are simply made again next time.
    if (!page.isValid())
        return false;
    format.setBackground(lookBrush(page.value<QBrush>(), dark));
    return true;
}

void restyleCharacters(QTextCharFormat& format, const HelpPageLook& look, const QTextDocument* document)
{
    if (format.isImageFormat()) {
        // This is a copy, so the sizes and notes set on it count only once it is assigned back
        // below.
        QTextImageFormat image = format.toImageFormat();
        const QVariant pageWidth = pageValue(image, kPageImageWidth);
        const QVariant pageHeight = pageValue(image, kPageImageHeight);
        // A side of -1 is one the page left open.
        QSizeF size(
            !pageWidth.isValid() ? -1 : pageWidth.toDouble(), !pageHeight.isValid() ? -1 : pageHeight.toDouble());
        if (look.scale == 1.0 || size.width() < 0 || size.height() < 0) {
            // A size the page left open is the picture's own, the one shown at 100 %.
            const QImage picture = document->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            // One given side fixes the other by the picture's proportions: a 200 by 100 picture
            // with only a width of 100 gets a height of 50, and at scale 1.5 is shown as 150 by
            // 75.
            if (size.width() < 0 && size.height() < 0 && !picture.isNull())
                size = picture.size();
            else if (size.width() < 0 && !picture.isNull() && picture.height() > 0)
                size.setWidth(size.height() * picture.width() / picture.height());
            else if (size.height() < 0 && !picture.isNull() && picture.width() > 0)
                size.setHeight(size.width() * picture.height() / picture.width());
        }
        if (look.scale == 1.0) {
            // At normal size a side the page left open is cleared rather than set, so the format
            // is again as the page gave it.
            !pageWidth.isValid() ? image.clearProperty(QTextFormat::ImageWidth) : image.setWidth(pageWidth.toDouble());
            !pageHeight.isValid() ? image.clearProperty(QTextFormat::ImageHeight)
                                  : image.setHeight(pageHeight.toDouble());
        } else if (size.width() >= 0 && size.height() >= 0) {
            // Skipped when a side is still unknown, as when the picture cannot be loaded; the
            // format then keeps the size it has.
            image.setWidth(size.width() * look.scale);
            image.setHeight(size.height() * look.scale);
        }
        format = image;
        return;
    }
    // Scaled from the noted size, so rounding does not add up over repeated zooming: 13 px at 1.2
    // gives 15.6, set as 16. The minimum of 1 keeps tiny text from rounding to zero.
    if (const QVariant px = pageValue(format, kPageFontPixels); px.isValid())
        format.setProperty(QTextFormat::FontPixelSize, std::max(1, int(std::lround(px.toInt() * look.scale))));
    if (const QVariant pt = pageValue(format, kPageFontPoints); pt.isValid())
        format.setFontPointSize(pt.toDouble() * look.scale);
    // Text without a colour of its own is left alone and follows the palette, which setDark
    // changes.
    if (const QVariant fg = pageValue(format, kPageForeground); fg.isValid())
        format.setForeground(lookBrush(fg.value<QBrush>(), look.dark));
    restyleBackground(format, look.dark);
}

void restyleFrames(QTextFrame* frame, bool dark)
{
    QTextFrameFormat format = frame->frameFormat();
    if (restyleBackground(format, dark))
        frame->setFrameFormat(format);
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // a spanned cell, met at its first place
                QTextCharFormat cellFormat = cell.format();
                if (restyleBackground(cellFormat, dark))
                    cell.setFormat(cellFormat);
            }
    }
    // Tables are frames as well, so this also reaches tables nested in cells.
    for (QTextFrame* child : frame->childFrames())
        restyleFrames(child, dark);
}

} // namespace

QColor invertedColour(const QColor& colour)
{
    // Converted first, as the colour may be held in another model such as HSV. For example 255,
    // 204, 0 becomes 0, 51, 255.
    const QColor rgb = colour.toRgb();
    return QColor::fromRgbF(1.0f - rgb.redF(), 1.0f - rgb.greenF(), 1.0f - rgb.blueF(), rgb.alphaF());
}

void applyPageLook(QTextDocument* document, const HelpPageLook& look)
{
    struct Run {
        int from, length;
        QTextCharFormat format;
    };
    // The new formats are collected first and written afterwards, because setting a format can
    // split or join the fragments being walked. The positions stay good, as no text is added or
    // removed.
    std::vector<Run> runs;
    std::vector<std::pair<QTextBlock, QTextBlockFormat>> blocks;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (restyleBackground(blockFormat, look.dark))
            blocks.emplace_back(block, blockFormat);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            restyleCharacters(format, look, document);
            runs.push_back({ fragment.position(), fragment.length(), format });
        }
    }
    QTextCursor cursor(document);
    // One edit block joins all the changes, so the document is laid out and reports its change
    // once at the end, not for each run.
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        cursor.setPosition(run.from);
        cursor.setPosition(run.from + run.length, QTextCursor::KeepAnchor);
        // setCharFormat replaces the format where merging would only add to it, so picture sizes
        // cleared above really go, and the notes are stored along with the rest.
        cursor.setCharFormat(run.format);
    }
    for (const auto& [block, format] : blocks) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    // Starts at the root frame, which carries the page's own background, and still belongs to the
    // same edit block.
    restyleFrames(document->rootFrame(), look.dark);
    cursor.endEditBlock();
}

} // namespace vorundel
