// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGINT turned into an ordinary call on the event loop's thread.
#pragma once
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vorundel {

// The handler only writes the signal's number into a pipe (nothing else is safe there); a
// QSocketNotifier on the pipe's other end makes the call. A second signal while the first one's
// exit runs takes the signal's default action at once: the user asked twice.
class ExitSignals {
public:
    // Makes the pipe. Until start() the signals keep the actions the process was started with,
    // so a signal during the start-up ends it at once: nothing is open for writing then that the
    // exit would have to save, and a start-up that waits on something never waits for ever.
    ExitSignals();
    ~ExitSignals(); // puts the default actions back where it installed its own
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // Installs the handlers: from now on onSignal(number) is called for the first signal, by
    // whichever event loop runs then. A signal the process was started with ignored stays ignored.
    void start(std::function<void(int)> onSignal);

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> onSignal_;
};

} // namespace vorundel
