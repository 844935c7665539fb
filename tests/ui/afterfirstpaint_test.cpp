// SPDX-License-Identifier: GPL-3.0-or-later
// Work deferred past a window's first paint runs once, and is not lost when the window never paints.
#include "ui/afterfirstpaint.h"

#include "support/queuedcalls.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using vorundel::AfterFirstPaint;
using vorundel::test::runQueuedCalls;

TEST(AfterFirstPaintTest, RunsOnceAfterTheFirstPaintHasBeenFlushed)
{
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    int paints = 0;
    struct PaintSeen : QObject {
        int* seen;
        explicit PaintSeen(int* s)
            : seen(s)
        {
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*seen;
            return false;
        }
    } paintSeen(&paints);
    window.installEventFilter(&paintSeen);
    AfterFirstPaint later(window, [&] {
        EXPECT_GT(paints, 0);
        ++runs;
    });
    window.show();
    EXPECT_EQ(runs, 0); // showing is not painting
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(later.done());

    // Later paints queue nothing: once one has been seen, whatever it could have queued has run
    // when a call queued after it has.
    window.repaint();
    window.hide();
    window.show();
    const int seen = paints;
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > seen; }));
    ASSERT_TRUE(runQueuedCalls());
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
