// SPDX-License-Identifier: GPL-3.0-or-later
// Work that can wait until a window has painted for the first time, and is never skipped.
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vorundel {

// Runs the task once, queued after the widget's first paint (the rest of that paint and its
// flush come first), or at the latest when this object goes, if the window never painted.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& widget, std::function<void()> task);
    ~AfterFirstPaint() override;

    bool done() const { return !task_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QPointer<QWidget> widget_;
    std::function<void()> task_;
    bool queued_ = false;
};

} // namespace vorundel
