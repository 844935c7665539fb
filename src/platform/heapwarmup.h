// SPDX-License-Identifier: GPL-3.0-or-later
// The heap's fresh pages written ahead, while the thread that will use them would only wait.
#pragma once
#include <cstddef>
#include <functional>

namespace vorundel {

// The first write to each fresh page of memory is a page fault, 1-2 µs on the machines measured:
// the reader's main window writes about 3 MB of them as it is built and first painted. This writes
// the heap's free top ahead, up to `bytes` in steps until `stop` says so, and leaves it with the
// heap: blocks up to `bytes` are from then on served from the heap rather than mapped anew, and a
// free top of up to twice that is kept rather than given back. Does nothing when the process may
// run on one CPU only, where it would take that CPU from the work being waited for.
void warmHeap(std::size_t bytes, const std::function<bool()>& stop);

} // namespace vorundel
