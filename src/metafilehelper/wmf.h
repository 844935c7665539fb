// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a WMF page image at its natural size: libwmf plays it onto a QPainter device of ours.
#pragma once
#include "pictures/picturefile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vorundel {

// A white Format_RGB32 image; size from the placeable header's box at 96 dpi, else from the
// drawing's extent. Throws Error naming path when libwmf rejects the data.
QImage decodeWmf(const QByteArray& data, const QString& path, const PictureTarget& target = {});

} // namespace vorundel
