// SPDX-License-Identifier: GPL-3.0-or-later
// A task deferred until a window's first paint.
#include "ui/afterfirstpaint.h"

#include <QEvent>

namespace vorundel {

AfterFirstPaint::AfterFirstPaint(QWidget& widget, std::function<void()> task)
    : widget_(&widget)
    , task_(std::move(task))
{
    widget.installEventFilter(this);
}

AfterFirstPaint::~AfterFirstPaint()
{
    run();
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Paint && !queued_) {
        queued_ = true;
        QMetaObject::invokeMethod(this, &AfterFirstPaint::run, Qt::QueuedConnection);
    }
    return false;
}

void AfterFirstPaint::run()
{
    if (widget_)
        widget_->removeEventFilter(this);
    // Taken out first: the task may run the event loop (a message box), which must not run it again.
    const std::function<void()> task = std::exchange(task_, {});
    if (task)
        task();
}

} // namespace vorundel
