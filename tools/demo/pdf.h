// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the PDF folder: the ten volumes zemorin1.pdf … zemorin10.pdf and one PDF per page image.
#pragma once

#include "layout.h"

#include <QDir>
#include <QImage>
#include <map>

namespace demo {

constexpr int kVolumeCount = 10;

// Volume (1 to 10) that holds the note at position noteIndex of noteCount notes.
int volumeOf(int noteIndex, int noteCount);

// Throws std::runtime_error when a file cannot be written.
void writeVolumes(const Collection& c, const QString& family, const QDir& out);
void writePagePdfs(const std::map<QString, QImage>& images, const QDir& out);

} // namespace demo
