// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing process: one picture, drawn from the descriptor the reader passed, under CPU and memory limits.
#pragma once
#include "metafilehelper/pixelbuffer.h"
#include "pictures/metafileprotocol.h"

#include <QString>

#include <cstdint>

namespace vorundel {

// Limits first, then the file; never returns. The pixels go to the reader on its socket, the
// page's text runs to the server on server.
[[noreturn]] void drawPicture(
    const metafileprotocol::Request& request, int picture, const QString& path, PixelBuffer& pixels, int server);

// The reader told, on its socket, that the picture is refused with message.
void refusePicture(std::uint64_t request, const QString& message);

} // namespace vorundel
