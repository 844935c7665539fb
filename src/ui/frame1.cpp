#include "ui/imageframe.h"

#include "ui/errorreporter.h"
#include "ui/form1.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TImage::TImage(TFrame1* frame)
    : QWidget(nullptr)
    , frame_(frame)
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::setPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    // Only the exposed part: a 300 dpi scan is far larger than the view.
    QPainter painter(this);
    const QRect r = event->rect().intersected(picture_.rect());
    painter.drawImage(r.topLeft(), picture_, r);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    leftPressed_ = event->button() == Qt::LeftButton;
    frame_->Image1MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release on the control.
    const bool click = leftPressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click)
        frame_->Image1Click();
}

TFrame1::TFrame1(QWidget* parent)
    : QScrollArea(parent)
    , Image1(new TImage(this))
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
}

void TFrame1::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    clickX = X;
    clickY = Y;
}

void TFrame1::Image1Click()
{
    if (Form1)
        vorundel::runHandler([&] { Form1->MarkPosition(clickX, clickY); });
}

void TFrame1::showPicture(QImage picture)
{
    const QSize size = picture.size();
    Image1->setPicture(std::move(picture));
    Image1->resize(size);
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
