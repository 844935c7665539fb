// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error.h"

#include <cstring>

namespace vorundel {

// Copies strerror's text at once, since a later call may overwrite it.
QString systemErrorText(int errnum)
{
    return QString::fromLocal8Bit(std::strerror(errnum));
}

} // namespace vorundel
