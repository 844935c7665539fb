// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splashscreen.h"

#include "platform/heapwarmup.h"
#include "ui/fonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

namespace {

// What the main window's building and first paint take of fresh memory, with some to spare
// (an empty collection about 3 MB, the backing store half of it).
constexpr std::size_t kWindowHeap = 4 << 20;

} // namespace

TPanel::TPanel(const QString& caption, int pixelSize, QWidget* parent)
    : QWidget(parent)
    , caption_(caption)
    , pixelSize_(pixelSize)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*)
{
    // The first font the program uses: waits here, not before the window is made, for the font
    // configuration still being read beside it. Meanwhile the heap the main window will be built
    // in is written ahead, page faults that would otherwise come after the splash.
    if (!vorundel::fontConfigurationLoaded())
        vorundel::warmHeap(kWindowHeap, [] { return vorundel::fontConfigurationLoaded(); });
    vorundel::installFontSubstitutions();
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    // The text font is known once the configuration is read: given to the painter, not the
    // panel, whose font changed here would ask for a second paint.
    painter.setFont(vorundel::textFont(pixelSize_));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

Tsplashscreen::Tsplashscreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashscreen"));
    setWindowTitle(QStringLiteral("Vorundel"));
    setFixedSize(328, 141);
    Panel1 = new TPanel(tr("載入中，請稍候..."), 21, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
