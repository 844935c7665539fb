// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pagebanner.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace vorundel {

// Shows a message strip across the top of a scroll area's viewport. say() sets the text, places
// the strip and raises it; an event filter on the view calls place() again when the view is
// resized or laid out while the strip is visible.
PageBanner::PageBanner(QAbstractScrollArea* view)
    : QLabel(view)
    , view_(view)
{
    setObjectName(QStringLiteral("PageBanner"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(6);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xff, 0xf1, 0xb8));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    // Clicks go through to the page below: in editor mode the page still takes its marks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->installEventFilter(this);
    hide();
}

void PageBanner::say(const QString& text)
{
    setText(text);
    setAccessibleName(text);
    if (text.isEmpty()) {
        hide();
        return;
    }
    // Placed at each showing, since eventFilter passes over resizes while the banner is hidden.
    place();
    show();
    raise();
}

void PageBanner::place()
{
    const QRect area = view_->viewport()->geometry();
    const int height = heightForWidth(area.width());
    // A height of 0 or less from heightForWidth gives way to the size hint's.
    setGeometry(area.left(), area.top(), area.width(), height > 0 ? height : sizeHint().height());
}

bool PageBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

} // namespace vorundel
