// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for any of several descriptors to be readable (poll), each addressed by the entry it was added as.
#pragma once
#include "platform/posixfile.h"

#include <chrono>
#include <cstddef>
#include <vector>

struct pollfd;

namespace vorundel {

class PollSet {
public:
    using Entry = std::size_t;
    PollSet();
    ~PollSet();

    // Watches fd for input; a negative fd is never ready.
    Entry add(int fd);
    void clear();
    // Waits up to timeout (forever when negative) for an entry to be ready: true when one is, false
    // on a timeout or a signal; a failure of poll itself throws nothing and reads as none ready.
    bool wait(std::chrono::milliseconds timeout);
    // Readable, closed at the other end or failed: reading it will not wait.
    bool ready(Entry entry) const;

private:
    std::vector<pollfd> fds_;
};

// A descriptor that a thread, or a stop callback, makes readable to end another thread's wait.
class Waker {
public:
    Waker(); // isValid() false with errno set when the system has no descriptor to give
    bool isValid() const { return fd_.isOpen(); }
    int fd() const { return fd_.get(); }
    void wake() const; // safe from any thread and from a signal handler

private:
    FileDescriptor fd_;
};

} // namespace vorundel
