// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/configdir.h"

#include <QDir>

namespace vorundel {

// Both folders are worked out from the environment on each call. An unset, empty or relative
// variable is passed over, so XDG_CONFIG_HOME=conf still gives .config in the home folder.
QString userConfigDir()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString userDataDir()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace vorundel
