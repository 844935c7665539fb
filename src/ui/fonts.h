// SPDX-License-Identifier: GPL-3.0-or-later
// Font names of the window design mapped to faces installed on Linux, so Chinese never shows as boxes.
#pragma once
#include <QFont>

namespace vorundel {

// Fontconfig's configuration, read once: the desktop's files take a third of an empty start-up,
// so the reader reads them on a helper thread while Qt sets itself up. Safe from any thread and
// before the application object exists.
void loadFontConfiguration();
bool fontConfigurationLoaded(); // the above is done: a caller would not wait
// The above, then our rendering rules and the design's font names mapped to installed faces
// (the window's thread, before its first font).
void installFontSubstitutions();
// The design's fonts in the face that shows them: the design's own where installed, else its first
// installed stand-in. The window's thread; waits for the font configuration.
QFont windowFont(); // "MS Sans Serif", 11 px
QFont textFont(int pixelSize = 16); // "新細明體"

} // namespace vorundel
