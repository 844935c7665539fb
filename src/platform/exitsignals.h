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
    // Installs the handlers at once; a signal that arrives before start() waits in the pipe.
    ExitSignals();
    ~ExitSignals(); // puts the default actions back
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // onSignal(number) is called for the first signal, by whichever event loop runs then.
    void start(std::function<void(int)> onSignal);

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> onSignal_;
};

} // namespace vorundel
