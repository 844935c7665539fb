// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frame1.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace vorundel;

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

void TFrame1::showPicture(ShownPage page)
{
    geometry_ = PageGeometry(page.made.natural(), look_, space());
    Image1->setPage(std::move(page), geometry_, look_.inverted);
    Image1->resize(geometry_.shownSize());
    settle();
}

void TFrame1::showPicture(QImage picture)
{
    const QSize natural = picture.size();
    showPicture(renderPage(std::move(picture), natural, rendition()));
}

void TFrame1::replacePicture(ShownPage page)
{
    if (page.made.natural() != geometry_.natural())
        return showPicture(std::move(page));
    Image1->setPage(std::move(page), geometry_, look_.inverted);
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
    geometry_ = PageGeometry();
    Image1->setPage(ShownPage(), geometry_, false);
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

ViewSpace TFrame1::space() const
{
    // The frame's inside with or without bars: the bars a fitted page brings must not change
    // the fit.
    const qreal dpr = devicePixelRatioF();
    const QSize inside = contentsRect().size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return { QSize(int(std::floor(inside.width() * dpr)), int(std::floor(inside.height() * dpr))),
        int(std::ceil(bar * dpr)), dpr };
}

Rendition TFrame1::rendition() const
{
    return { look_, space() };
}

QPointF TFrame1::viewCentre() const
{
    return QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

QPoint TFrame1::shownPixelOf(QPoint imagePixel) const
{
    return geometry_.natural().isEmpty() ? imagePixel : geometry_.toShown(imagePixel);
}

void TFrame1::setLook(const PageLook& look)
{
    setLook(look, viewCentre());
}

void TFrame1::setLook(const PageLook& look, QPointF anchor)
{
    look_ = look;
    look_.quarterTurns = ((look.quarterTurns % 4) + 4) % 4;
    applyGeometry(anchor);
}

void TFrame1::applyGeometry(QPointF anchor)
{
    if (!geometry_.natural().isEmpty()) {
        // The page's point under the anchor stays there.
        const QPointF at
            = geometry_.transform().inverted().map(QPointF(horizontalPosition(), verticalPosition()) + anchor);
        geometry_ = PageGeometry(geometry_.natural(), look_, space());
        Image1->setPage(Image1->page(), geometry_, look_.inverted);
        Image1->resize(geometry_.shownSize());
        settle();
        const QPointF target = geometry_.transform().map(at) - anchor;
        scrollTo(int(std::lround(target.x())), int(std::lround(target.y())));
    }
    const Rendition now = rendition();
    if (!now.sameCopy(lastRendition_)) {
        lastRendition_ = now;
        emit renditionChanged();
    }
}

void TFrame1::zoomStep(int direction, std::optional<QPointF> anchor)
{
    const double current = geometry_.natural().isEmpty() ? scaleFor(look_, {}, space()) : geometry_.scale();
    PageLook look = look_;
    look.percent = PageLook::stepFrom(current, direction);
    look.mode = look.percent == 100 ? ZoomMode::natural : ZoomMode::percent;
    setLook(look, anchor.value_or(viewCentre()));
}

void TFrame1::setZoomMode(ZoomMode mode)
{
    PageLook look = look_;
    look.mode = mode;
    look.percent = 100;
    setLook(look);
}

void TFrame1::rotate(int quarterTurns)
{
    PageLook look = look_;
    look.quarterTurns += quarterTurns;
    setLook(look);
}

void TFrame1::setInverted(bool inverted)
{
    PageLook look = look_;
    look.inverted = inverted;
    setLook(look);
}

void TFrame1::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (look_.mode == ZoomMode::fitWidth || look_.mode == ZoomMode::fitPage)
        applyGeometry(viewCentre());
}

void TFrame1::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return QScrollArea::wheelEvent(event);
    const int delta = event->angleDelta().y();
    if (delta != 0)
        zoomStep(delta > 0 ? +1 : -1, event->position());
    event->accept();
}

bool TFrame1::event(QEvent* event)
{
    const bool done = QScrollArea::event(event);
    // The frame around the view shows where the keys go; drawn over the frame, so the view keeps
    // its size whether it has the focus or not.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        const int w = std::max(1, frameWidth());
        painter.setPen(QPen(palette().color(QPalette::Highlight), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return done;
}

void TFrame1::keyPressEvent(QKeyEvent* event)
{
    // Arrows and Page Up/Down scroll as any scroll area; Home and End go to the page's top and end.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Home)
        scrollTo(horizontalPosition(), 0);
    else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_End)
        scrollTo(horizontalPosition(), verticalScrollBar()->maximum());
    else
        QScrollArea::keyPressEvent(event);
}
