// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a page image file at natural size, with the decoder chosen by the file's extension.
#pragma once
#include "pictures/jpeg.h"

#include <QImage>
#include <QString>

#include <stop_token>

namespace vorundel {

// jpg/jpeg, bmp, ico, wmf and emf, in any letter case. Throws Error with the user-facing message
// on an unknown extension, an unreadable file or an invalid picture; has no other effect.
// Once stop is requested the decode is abandoned (between scanlines for JPEG and BMP) and a null
// image comes back: the caller no longer wants this picture, so nothing is reported.
QImage loadPicture(const QString& path, std::stop_token stop = {});
// As above; wantedScale is told the natural size once (before a decode that can use it, after the
// others) and a JPEG comes back at 1/2, 1/4 or 1/8 of it when the scale it answers allows.
QImage loadPicture(const QString& path, std::stop_token stop, const WantedScale& wantedScale);

} // namespace vorundel
