// SPDX-License-Identifier: GPL-3.0-or-later
// How a help page looks in the window: the sizes its style fixes scaled with the zoom, and its
// colours inverted for a dark page.
#pragma once
#include <QColor>

class QTextDocument;

namespace vorundel {

struct HelpPageLook {
    double scale = 1.0; // the zoom: text in pixels or points, and pictures, at scale times their size
    bool dark = false; // the page's text and background colours inverted; pictures as they are
    bool operator==(const HelpPageLook&) const = default;
};

// Restyles every text, picture, paragraph, table and cell of the document for look. The values
// the page itself gave are kept in the formats, so a document can be restyled again and again,
// and HelpPageLook {} gives it back as it came.
void applyPageLook(QTextDocument* document, const HelpPageLook& look);

// RGB inverted, alpha kept: black on white becomes white on black.
QColor invertedColour(const QColor& colour);

} // namespace vorundel
