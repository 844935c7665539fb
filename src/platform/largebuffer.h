// SPDX-License-Identifier: GPL-3.0-or-later
// Memory for buffers of megabytes, on huge pages where the kernel gives them.
#pragma once
#include <cstddef>
#include <memory>

namespace vorundel {

// At least bytes of memory (one byte for 0), not initialised, aligned for any scalar. From a size of
// a few megabytes it asks for huge pages: a fresh 4 KiB page costs a fault of a few microseconds,
// 2,400 of them for a 9.8 MB index, where a huge page is one fault. Making one may mean compacting
// memory first, so the first touch of each page should happen on a thread that may wait.
std::shared_ptr<std::byte[]> allocateLargeBuffer(std::size_t bytes);

} // namespace vorundel
