// SPDX-License-Identifier: GPL-3.0-or-later
// Paths stored with "\" (settings, records made on Windows) turned into native ones.
#pragma once
#include <QString>

namespace vorundel {

// "img\A\A0001.jpg" -> "img/A/A0001.jpg": both "\" and "/" separate folders.
QString nativePath(const QString& storedPath);

} // namespace vorundel
