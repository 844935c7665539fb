// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/version.h"

namespace vorundel {

// Builds the version texts from VORUNDEL_VERSION, which has to be a string literal for
// QStringLiteral to take it; versionText() puts it into its first line.
QString readerVersion()
{
    return QStringLiteral(VORUNDEL_VERSION);
}

QString versionText()
{
    return QStringLiteral("vorundel %1\n"
                          "License GPL-3.0-or-later: GNU GPL version 3 or later.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(readerVersion());
}

} // namespace vorundel
