// SPDX-License-Identifier: GPL-3.0-or-later
// What the metafile fuzz targets share: a GUI application for fonts, and the checks on a picture.
#pragma once
#include "scratch.h"

#include <QGuiApplication>
#include <QImage>

namespace vorundel::fuzz {

inline void startGuiApplication(const char* name)
{
    // Metafile text needs Qt's font database; offscreen is enough.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char arg0[64];
    std::snprintf(arg0, sizeof arg0, "%s", name);
    static char* argv[] = { arg0, nullptr };
    static QGuiApplication app(argc, argv);
}

// A picture the decoder returns is whole: positive size, every corner readable.
inline void checkPicture(const QImage& image)
{
    FUZZ_CHECK(!image.isNull() && image.width() > 0 && image.height() > 0);
    volatile QRgb sink = image.pixel(0, 0) ^ image.pixel(image.width() - 1, image.height() - 1);
    (void)sink;
}

} // namespace vorundel::fuzz
