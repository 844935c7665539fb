// SPDX-License-Identifier: GPL-3.0-or-later
// Font names of the window design mapped to faces installed on Linux, so Chinese never shows as boxes.
#pragma once
#include <QFont>

namespace vorundel {

void installFontSubstitutions();
QFont windowFont(); // "MS Sans Serif", 11 px
QFont textFont(int pixelSize = 16); // "新細明體"

} // namespace vorundel
