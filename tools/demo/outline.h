// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the collection's index file data.txt: UTF-16LE with its mark, CR LF, one TAB per level.
#pragma once

#include "content.h"

#include <QByteArray>

namespace demo {

// "title=image|x|y|" for a note with a spot, "title=image" without one, the bare title for a heading.
QString indexLine(const Entry& e);

QByteArray indexFileBytes(const Collection& c);

} // namespace demo
