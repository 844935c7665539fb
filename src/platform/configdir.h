// SPDX-License-Identifier: GPL-3.0-or-later
// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
#pragma once
#include <QString>

namespace vorundel {

QString userConfigDir();

} // namespace vorundel
