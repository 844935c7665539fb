// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's version, as `vorundel --version` and the About box tell it.
#pragma once
#include <QString>

namespace vorundel {

QString readerVersion();
// "vorundel 0.1.0" and the licence, one per line.
QString versionText();

} // namespace vorundel
