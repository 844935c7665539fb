// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts and characters a metafile page is about to draw, told to the process that draws the
// next page so that it builds the same font engines and glyph caches ahead: read from the SVG,
// sent in a fixed, bounded form, checked on receipt, drawn only through our own code.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vorundel {

// One font of the page and the distinct characters drawn in it. The pixel size is the one QtSvg
// lays SVG text out in (it scales every text to about 100 pixels and draws it as outlines under
// a transform), so no transform or position is needed to meet the same caches.
struct TextRun {
    QString family;
    int pixelSize = 0;
    int weight = 400; // 1..1000, as in CSS
    int style = 0; // 0 normal, 1 italic, 2 oblique
    QString characters;

    bool operator==(const TextRun&) const = default;
};

namespace textruns {

constexpr int kMostRuns = 24;
constexpr int kMostFamilyChars = 48;
constexpr int kMostCharacters = 160;
// QtSvg's text is laid out at 99 or 100 pixels; the rest of the range is room, not a need.
constexpr int kLeastPixelSize = 50;
constexpr int kMostPixelSize = 128;

// The message, always of this size: a count and the runs, the unused rest zero.
#pragma pack(push, 1)
struct WireRun {
    std::uint16_t pixelSize;
    std::uint16_t weight;
    std::uint8_t style;
    std::uint8_t familyLength;
    std::uint16_t characterCount;
    char16_t family[kMostFamilyChars];
    char16_t characters[kMostCharacters];
};
struct WireRuns {
    std::uint32_t count;
    WireRun runs[kMostRuns];
};
#pragma pack(pop)
constexpr qsizetype kMessageSize = qsizetype(sizeof(WireRuns));

} // namespace textruns

// The runs of the text elements in an SVG as libemf2svg writes it (one font per element), one per
// font with its characters merged, in the order they first appear; at most the bounds above.
std::vector<TextRun> textRunsOfSvg(QByteArrayView svg);

// The fixed-size message for runs (those past the bounds are left out or cut short).
QByteArray encodeTextRuns(const std::vector<TextRun>& runs);

// The runs of a message from a process that read an untrusted file: nothing when the message is
// not one; a run whose sizes, weight, style or characters are outside what a page can need is
// dropped.
std::optional<std::vector<TextRun>> decodeTextRuns(QByteArrayView message);

// Lays out and draws each run as QtSvg would, into a small image of its own, so that the font
// engines, glyph metrics and fallback fonts the run needs are loaded in this process. Stops before
// the next run once stop() says so.
void preDrawTextRuns(const std::vector<TextRun>& runs, const std::function<bool()>& stop);

} // namespace vorundel
