// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for the event loop to have run what is queued on it, for tests that check nothing came late.
#pragma once
#include <QCoreApplication>
#include <QObject>
#include <QTest>

namespace vorundel::test {

// Runs every call and event queued so far: the marker queued here runs after all of them. False
// when it did not run in time. (Use this or QTest::qWaitFor under gtest: the QTRY_ macros report
// a timeout to QtTest's log only and return, so gtest would count the test as passed.)
inline bool runQueuedCalls(int timeoutMs = 10000)
{
    QObject marker;
    bool ran = false;
    QMetaObject::invokeMethod(
        &marker, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; }, timeoutMs);
}

} // namespace vorundel::test
