// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error.h"

#include <cstring>

namespace vorundel {

// Turns errno values and exceptions into text for the user. Error is caught ahead of
// std::exception, its base, so its QString message arrives without a local 8-bit conversion.
QString systemErrorText(int errnum)
{
    return QString::fromLocal8Bit(std::strerror(errnum));
}

bool runTelling(const std::function<void()>& step, const std::function<void(const QString&)>& tell)
{
    try {
        step();
        return true;
    } catch (const Error& e) {
        tell(e.message());
    } catch (const std::exception& e) {
        tell(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace vorundel
