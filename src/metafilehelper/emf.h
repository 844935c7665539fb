// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing an EMF page image at its natural size: libemf2svg translates it, QtSvg paints it.
#pragma once
#include "pictures/picturefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>

namespace vorundel {

// Shown libemf2svg's SVG of the page before QtSvg reads and draws it.
using SvgObserver = std::function<void(QByteArrayView svg)>;

// A white Format_RGB32 image sized by the header's frame at 96 dpi. Throws Error naming path
// when the data is not an enhanced metafile.
QImage decodeEmf(const QByteArray& data, const QString& path, const PictureTarget& target = {},
    const SvgObserver& beforeDrawing = {});

} // namespace vorundel
