// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splashscreen.h"

#include "ui/fonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

TPanel::TPanel(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , caption_(caption)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*)
{
    // The first font the program uses: waits here, not before the window is made, for the font
    // configuration still being read beside it.
    vorundel::installFontSubstitutions();
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

Tsplashscreen::Tsplashscreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashscreen"));
    setWindowTitle(QStringLiteral("Vorundel"));
    setFixedSize(328, 141);
    Panel1 = new TPanel(tr("載入中，請稍候..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFont(vorundel::textFont(21));
    Panel1->setGeometry(rect());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
