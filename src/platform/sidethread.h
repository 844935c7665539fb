// SPDX-License-Identifier: GPL-3.0-or-later
// A helper thread that runs beside its creator from its first instruction, not after it.
#pragma once
#include <functional>
#include <thread>

namespace vorundel {

// Linux puts a new thread on its creator's CPU and moves one of the two only when it next
// balances the load, a few milliseconds later: until then they share that CPU, and a helper that
// was to hide work behind the window's thread slows it down instead. This one leaves its
// creator's CPU first when there is another it may run on.
class SideThread {
public:
    explicit SideThread(std::function<void()> work);
    ~SideThread(); // waits for the work
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

    void join(); // waits for the work; once done, again is a no-op

private:
    std::thread thread_;
};

} // namespace vorundel
