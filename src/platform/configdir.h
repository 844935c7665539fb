// SPDX-License-Identifier: GPL-3.0-or-later
// The user's configuration and data folders ($XDG_CONFIG_HOME, else ~/.config; $XDG_DATA_HOME, else ~/.local/share).
#pragma once
#include <QString>

namespace vorundel {

QString userConfigDir();
QString userDataDir();

} // namespace vorundel
