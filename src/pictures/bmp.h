// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a BMP page image with Qt's reader so that a damaged file still gives the same, fully
// defined pixels on every load.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include <stop_token>

namespace vorundel {

// Format_RGB32, or Format_ARGB32 for a bitmap with alpha. Pixels the file leaves unwritten (an
// RLE stream or a file that ends early) are white, or transparent with alpha; palette entries
// the file does not have are black. A bitmap whose pixels are a JPEG or PNG file (BI_JPEG,
// BI_PNG) is that file decoded, which must have the header's size. Throws Error naming path
// when Qt cannot read it at all; a stop request ends the read within a row and gives a null image.
QImage decodeBmp(const QByteArray& data, const QString& path, std::stop_token stop = {});

} // namespace vorundel
