// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splashscreen.h"

#include "ui/fonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

Tsplashscreen::Tsplashscreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    vorundel::installFontSubstitutions();
    setObjectName(QStringLiteral("splashscreen"));
    setWindowTitle(QStringLiteral("Vorundel"));
    setFixedSize(328, 141);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(QStringLiteral("載入中，請稍候..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Button);
    Panel1->setFont(vorundel::textFont(21));
    layout->addWidget(Panel1);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
