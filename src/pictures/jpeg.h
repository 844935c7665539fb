// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a JPEG page image with libjpeg straight into a QImage.
#pragma once
#include <QByteArray>
#include <QImage>

#include <functional>
#include <stop_token>

namespace vorundel {

// Greyscale gives Format_Grayscale8, everything else Format_RGB32. Throws Error("JPEG error #n")
// with libjpeg's message code; libjpeg's warnings (a truncated file) do not fail. path only names
// the file in messages. A stop request is seen between batches of scanlines and gives a null image.
// wantedScale, when given, is told the picture's natural size and answers the scale it will be
// shown at: at 1/2, 1/4 or 1/8 or less the picture is decoded at that fraction of its size.
using WantedScale = std::function<double(QSize natural)>;
QImage decodeJpeg(
    const QByteArray& data, const QString& path, std::stop_token stop = {}, const WantedScale& wantedScale = {});

} // namespace vorundel
