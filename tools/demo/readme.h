// SPDX-License-Identifier: GPL-3.0-or-later
// Fills the read-me page template with the demo collection's figures.
#pragma once

#include "content.h"

namespace demo {

QString readmeHtml(const QString& templateText, const Collection& c);

} // namespace demo
