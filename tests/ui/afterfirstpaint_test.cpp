// SPDX-License-Identifier: GPL-3.0-or-later
// Work deferred past a window's first paint runs once, and is not lost when the window never paints.
#include "ui/afterfirstpaint.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using vorundel::AfterFirstPaint;

TEST(AfterFirstPaintTest, RunsOnceAfterTheFirstPaintHasBeenFlushed)
{
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    bool paintedBefore = false;
    struct PaintSeen : QObject {
        bool* seen;
        explicit PaintSeen(bool* s)
            : seen(s)
        {
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *seen = true;
            // False passes the event on, so the window still paints; true would swallow it.
            return false;
        }
    } paintSeen(&paintedBefore);
    window.installEventFilter(&paintSeen);
    AfterFirstPaint later(window, [&] {
        EXPECT_TRUE(paintedBefore);
        ++runs;
    });
    window.show();
    EXPECT_EQ(runs, 0); // showing is not painting
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(runs, 1);
    EXPECT_TRUE(later.done());
    // A forced repaint and a second showing would set off work that had not disarmed itself; the
    // 50 ms of event handling let a queued second run arrive before the count is checked.
    window.repaint();
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaintTest, RunsWhenItGoesIfTheWindowNeverPainted)
{
    struct Case {
        const char* name;
        bool windowGoesFirst; // the window destroyed before the deferred work
    };
    for (const Case c : { Case { "window stays", false }, Case { "window gone first", true } }) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        auto window = std::make_unique<QWidget>();
        {
            AfterFirstPaint later(*window, [&] { ++runs; });
            // later is still alive here, so it outlives the window it was given.
            if (c.windowGoesFirst)
                window.reset();
            QCoreApplication::processEvents();
            // Neither losing the window nor a turn of the event loop sets the work off; it runs
            // when later goes out of scope at the brace below.
            EXPECT_EQ(runs, 0);
        }
        EXPECT_EQ(runs, 1);
    }
}
