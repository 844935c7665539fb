// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frame1.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>

TFrame1::TFrame1(QWidget* parent)
    : QScrollArea(parent)
    , Image1(new TImage)
{
    setObjectName(QStringLiteral("Frame11"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(Image1);
    Image1->resize(193, 185); // design size, no picture
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    connect(Image1, &TImage::pressed, this, &TFrame1::Image1MouseDown);
    connect(Image1, &TImage::clicked, this, &TFrame1::Image1Click);
}

void TFrame1::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    clickX = X;
    clickY = Y;
}

void TFrame1::Image1Click()
{
    emit clicked(clickX, clickY);
}

void TFrame1::showPicture(QImage picture)
{
    const QSize size = picture.size();
    Image1->setPicture(std::move(picture));
    Image1->resize(size);
    settle();
}

void TFrame1::settle()
{
    // The scroll bars show or hide in a queued call once the ranges change, and only then does the
    // viewport take its final size; a position set before that is clamped to the old range (the
    // first page after start-up, which brings the bars, would come out one bar's width short of
    // its right edge). Laying the frame out now gives the ranges the picture will keep; twice, as one
    // bar shown can make the other needed.
    for (int round = 0; round < 2; ++round) {
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &layout);
    }
}

void TFrame1::blank()
{
    Image1->setPicture(QImage());
    Image1->resize(0, 0);
}

void TFrame1::scrollTo(int horizontal, int vertical)
{
    // A hidden picture sends its resize event only when shown; set the ranges now so the
    // positions clamp against this picture, not the last one.
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (!Image1->isVisible()) {
        h->setRange(0, std::max(0, Image1->width() - viewport()->width()));
        v->setRange(0, std::max(0, Image1->height() - viewport()->height()));
    }
    h->setValue(horizontal);
    v->setValue(vertical);
}

int TFrame1::horizontalPosition() const
{
    return horizontalScrollBar()->value();
}

int TFrame1::verticalPosition() const
{
    return verticalScrollBar()->value();
}
