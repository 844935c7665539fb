// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/nativepath.h"

namespace vorundel {

// Works on a copy, swapping each backslash for a slash; "a\b/c" becomes "a/b/c".
QString nativePath(const QString& storedPath)
{
    QString p = storedPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace vorundel
