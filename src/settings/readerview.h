// SPDX-License-Identifier: GPL-3.0-or-later
// The page's look as the user left it, kept in the user's own reader settings, not a collection's.
#pragma once
#include <QString>

namespace vorundel {

struct ReaderViewKeys {
    QString zoom = QStringLiteral("natural"); // "natural", "width", "page" or a percentage
    int rotation = 0; // degrees clockwise: 0, 90, 180 or 270
    bool inverted = false;

    bool operator==(const ReaderViewKeys&) const = default;
};

// Section "view" of readerConfigPath(); a missing or odd value gives its default.
ReaderViewKeys readReaderViewKeys();
// A config that cannot be written is ignored: it must not stop the reader.
void writeReaderViewKeys(const ReaderViewKeys& keys);

} // namespace vorundel
