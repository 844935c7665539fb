// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Chinese text font: its bitmaps at the sizes that have them, smooth outlines above.
#include "ui/fonts.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The distinct grey levels a text leaves on white: 2 for a bitmap, many for antialiased outlines.
int greyLevels(const QFont& font)
{
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(4, 40, QStringLiteral("檢索圖檔操作說明"));
    }
    QSet<QRgb> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            levels.insert(image.pixel(x, y));
    return int(levels.size());
}

} // namespace

TEST(FontsTest, TextFontIsDrawnFromTheFacesBitmapsWhereItHasThem)
{
    vorundel::installFontSubstitutions();
    if (!QFontInfo(vorundel::textFont()).family().startsWith(QLatin1String("AR PL UMing")))
        GTEST_SKIP() << "AR PL UMing (fonts-arphic-uming) is not installed";
    struct Case {
        int pixelSize;
        bool bitmap;
    };
    for (const Case c : { Case { 16, true }, Case { 11, true }, Case { 21, false } }) {
        SCOPED_TRACE(c.pixelSize);
        const int levels = greyLevels(vorundel::textFont(c.pixelSize));
        if (c.bitmap)
            EXPECT_EQ(levels, 2);
        else
            EXPECT_GT(levels, 8);
    }
}
