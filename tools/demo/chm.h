// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sources of the CHM edition T25n1509.chm (topics, contents, keywords, chmcmd project).
#pragma once

#include "content.h"

#include <QDir>

namespace demo {

// Fills folder work with the topics and T25n1509.hhp, made from the project template at hhpTemplate.
// Throws std::runtime_error when a file cannot be read or written.
void writeChmSources(const Collection& c, const QDir& work, const QString& hhpTemplate);

} // namespace demo
