// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pollset.h"

#include <algorithm>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vorundel {

// Keeps one pollfd per watched descriptor and uses its index as the entry, so clear() ends the
// meaning of earlier entries; wait() records the events that ready() then reads.
PollSet::PollSet() = default;
PollSet::~PollSet() = default;

PollSet::Entry PollSet::add(int fd)
{
    fds_.push_back({ fd, POLLIN, 0 });
    return fds_.size() - 1;
}

void PollSet::clear()
{
    fds_.clear();
}

bool PollSet::wait(std::chrono::milliseconds timeout)
{
    // When poll fails it may leave revents untouched, and ready() would report the previous wait's
    // events.
    for (pollfd& entry : fds_)
        entry.revents = 0;
    // Capped at 2^30 ms, about 12 days, to fit poll's int.
    const int ms = timeout.count() < 0 ? -1 : int(std::min<std::int64_t>(timeout.count(), 1 << 30));
    return ::poll(fds_.data(), nfds_t(fds_.size()), ms) > 0;
}

bool PollSet::ready(Entry entry) const
{
    return entry < fds_.size() && (fds_[entry].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

Waker::Waker()
    : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

void Waker::wake() const
{
    const std::uint64_t one = 1;
    (void)!::write(fd_.get(), &one, sizeof one);
}

} // namespace vorundel
