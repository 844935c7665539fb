// SPDX-License-Identifier: GPL-3.0-or-later
// A helper thread that runs beside its creator from its first instruction, not after it.
#pragma once
#include <functional>

#include <pthread.h>

namespace vorundel {

// Linux puts a new thread on its creator's CPU and moves one of the two only when it next
// balances the load, a few milliseconds later: until then the new thread waits behind its
// creator, and a helper that was to hide work behind the window's thread starts after the
// window's thread needed it. This one is made unable to run on its creator's CPU, so the kernel
// starts it on another at once when there is another it may run on.
class SideThread {
public:
    explicit SideThread(std::function<void()> work);
    ~SideThread(); // waits for the work
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

    void join(); // waits for the work; once done, again is a no-op

private:
    static void* run(void* self) noexcept; // work escaping with an exception ends the program

    std::function<void()> work_;
    pthread_t thread_ {};
    bool joinable_ = false;
};

} // namespace vorundel
