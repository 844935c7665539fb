// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Chinese text font: its bitmaps at the sizes that have them, smooth outlines above.
#include "readerfixture.h"
#include "ui/fonts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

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

class WindowFontsTest : public vorundel::test::ReaderTest { };

} // namespace

TEST_F(WindowFontsTest, EveryTextInTheWindowIsInTheTextFont)
{
    collection.writeIndex({ QStringLiteral("卷一=p1.jpg") });
    open();
    EXPECT_EQ(form->font().pixelSize(), 11);
    int texts = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)
            && !qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QMenu*>(w))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->font().family(), vorundel::textFont().family());
        EXPECT_EQ(w->font().pixelSize(), 16);
        ++texts;
    }
    // Two labels, the search box, twelve buttons, the match list, the tree and its hidden header,
    // the link menu; the menu bar's six menus, its overflow button and menu; the status line's
    // four labels and the page banner.
    EXPECT_EQ(texts, 32);
}

// Each design font asks for a face that is installed, so Qt resolves no alias of a name it lacks:
// the design's own name where it is installed, else its first installed stand-in.
TEST(FontsTest, DesignFontsAskForTheFaceTheyShow)
{
    vorundel::installFontSubstitutions();
    const QStringList installed = QFontDatabase::families();
    struct Case {
        QString design;
        QFont font;
    };
    for (const Case& c : { Case { QStringLiteral("新細明體"), vorundel::textFont() },
             Case { QStringLiteral("MS Sans Serif"), vorundel::windowFont() } }) {
        SCOPED_TRACE(c.design.toStdString());
        QStringList names = QFont::substitutes(c.design);
        names.prepend(c.design);
        const auto first = std::find_if(names.begin(), names.end(),
            [&](const QString& name) { return installed.contains(name, Qt::CaseInsensitive); });
        if (first == names.end()) {
            EXPECT_EQ(c.font.family(), c.design);
            continue;
        }
        EXPECT_EQ(c.font.family().compare(*first, Qt::CaseInsensitive), 0) << c.font.family().toStdString();
        EXPECT_EQ(QFontInfo(c.font).family(), c.font.family());
    }
}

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
