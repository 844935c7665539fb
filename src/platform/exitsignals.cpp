// SPDX-License-Identifier: GPL-3.0-or-later
// Exit signals through a self-pipe: the handler writes one byte, the event loop does the rest.
#include "platform/exitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace vorundel {

namespace {

constexpr int kSignals[] = { SIGTERM, SIGHUP, SIGINT };
int g_pipe[2] = { -1, -1 };
volatile sig_atomic_t g_received = 0;
bool g_installed[std::size(kSignals)] = {};

void handleSignal(int number)
{
    if (g_received) {
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(number, &dfl, nullptr);
        ::raise(number); // delivered when this handler returns
        return;
    }
    g_received = number;
    const int saved = errno;
    const char byte = char(number);
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

ExitSignals::ExitSignals()
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return; // the default actions stay: the journal still holds the marks
    }
    g_received = 0;
}

ExitSignals::~ExitSignals()
{
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (std::exchange(g_installed[i], false))
            ::sigaction(kSignals[i], &dfl, nullptr);
    notifier_.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void ExitSignals::start(std::function<void(int)> onSignal)
{
    if (g_pipe[0] < 0)
        return;
    onSignal_ = std::move(onSignal);
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal the reader was started with ignored (nohup, a session that hangs up) stays so.
        struct sigaction started = {};
        if (::sigaction(kSignals[i], nullptr, &started) == 0 && started.sa_handler == SIG_IGN)
            continue;
        g_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        if (::read(g_pipe[0], &byte, 1) == 1 && onSignal_) {
            notifier_->setEnabled(false);
            onSignal_(static_cast<unsigned char>(byte));
        }
    });
}

} // namespace vorundel
