// SPDX-License-Identifier: GPL-3.0-or-later
// Places headings and notes on their page images and works out each note's spot.
#pragma once

#include "content.h"

#include <QFont>
#include <QPointF>
#include <vector>

namespace demo {

// A4 at 150 dpi, ruled like a notebook sheet.
struct PageGeometry {
    static constexpr int kWidth = 1240;
    static constexpr int kHeight = 1754;
    static constexpr int kFirstRule = 190; // y of the first ruled line
    static constexpr int kPitch = 48; // distance between ruled lines
    static constexpr int kLastRule = 1640;
    static constexpr int kMarginLine = 112; // x of the red margin line
    static constexpr int kLeft = 132; // where writing starts
    static constexpr int kRight = 1140; // where writing ends
    static constexpr int kHeadingSize = 36;
    static constexpr int kTitleSize = 31;
    static constexpr int kBodySize = 28;
    static constexpr int kMarginSize = 23;
    static constexpr int kMarginLeft = 690; // top right corner notes
    static constexpr int kMarginTop = 60;
    static constexpr int kMarginPitch = 31;
};

struct TextRun {
    enum Role { Heading, Title, Body, Margin };
    Role role = Body;
    QString text;
    QPointF baseline; // start of the run's baseline
    int pixelSize = 0;
    int entry = -1; // index into Collection::entries
};

struct PageLayout {
    PageInfo page;
    std::vector<TextRun> runs;
};

// The font the notes are written with: AR PL UMing TW, else Noto Serif CJK TC.
QString handFontFamily();

QFont handFont(const QString& family, int pixelSize);

// Lays out every page of the collection and stores the spots into its entries.
// Throws std::runtime_error when a page cannot hold its notes.
std::vector<PageLayout> layOut(Collection& c, const QString& family);

// Breaks text into lines no wider than width, first line narrower by indent; closing
// punctuation never starts a line.
std::vector<QString> wrapText(const QString& text, const QFont& font, double width, double indent = 0);

} // namespace demo
