// SPDX-License-Identifier: GPL-3.0-or-later
// Exit signals: the start-up ends at once, the running reader hears of one on its event loop.
#include "platform/exitsignals.h"

#include "support/childprocess.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

using namespace vorundel;
using namespace vorundel::test;

TEST(ExitSignals, BeforeStartASignalEndsTheProcessAtOnce)
{
    for (const int number : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(number);
        const Outcome o = runInChild([number]() -> std::string {
            std::signal(number, SIG_DFL);
            ExitSignals exitSignals;
            std::raise(number);
            return "the process lived on after the signal";
        });
        EXPECT_EQ(o.signal, number) << describe(o);
    }
}

TEST(ExitSignals, AfterStartTheFirstSignalIsCalledOnTheLoopAndASecondEndsAtOnce)
{
    const Outcome o = runInChild([]() -> std::string {
        int argc = 1;
        char name[] = "exitsignals";
        char* argv[] = { name, nullptr };
        QCoreApplication app(argc, argv);
        ExitSignals exitSignals;
        int heard = 0;
        exitSignals.start([&](int number) {
            heard = number;
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(0, [] { std::raise(SIGHUP); });
        // A failsafe for a signal that never arrives; the test ends long before.
        QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
        if (app.exec() != 0 || heard != SIGHUP)
            return "the signal was not called on the loop: " + std::to_string(heard);
        std::raise(SIGTERM);
        return "a second signal did not end the process";
    });
    EXPECT_EQ(o.signal, SIGTERM) << describe(o);
}

// nohup starts the reader with SIGHUP ignored: the hang-up it asked to survive must not end it.
TEST(ExitSignals, ASignalIgnoredAtStartStaysIgnored)
{
    const Outcome o = runInChild([]() -> std::string {
        int argc = 1;
        char name[] = "exitsignals";
        char* argv[] = { name, nullptr };
        QCoreApplication app(argc, argv);
        std::signal(SIGHUP, SIG_IGN);
        ExitSignals exitSignals;
        int heard = 0;
        exitSignals.start([&](int number) {
            heard = number;
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(0, [] {
            std::raise(SIGHUP);
            std::raise(SIGTERM);
        });
        QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
        if (app.exec() != 0 || heard != SIGTERM)
            return "the loop heard " + std::to_string(heard) + " first, not SIGTERM";
        return {};
    });
    EXPECT_TRUE(o.ok()) << describe(o);
}
