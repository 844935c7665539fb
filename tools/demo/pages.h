// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the demo page images as scanned, hand-written notebook sheets and writes them under img/.
#pragma once

#include "layout.h"

#include <QDir>
#include <QImage>
#include <map>

namespace demo {

QImage renderPage(const PageLayout& page, const QString& family);

// Writes img/<first letter>/<image name> for every page; returns the pictures by image name.
// Throws std::runtime_error when a file cannot be written.
std::map<QString, QImage> writePages(const std::vector<PageLayout>& pages, const QString& family, const QDir& out);

// Whether the picture shows writing within a few pixels of spot: a note's spot must fall on its text.
bool inkNear(const QImage& img, QPoint spot);

} // namespace demo
