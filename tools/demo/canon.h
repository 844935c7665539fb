// SPDX-License-Identifier: GPL-3.0-or-later
// Made-up canon text for the columns of text 1509 that the demo notes cite.
#pragma once

#include "content.h"

#include <QStringList>

namespace demo {

// Fascicle (卷) a page falls in, roughly seven pages to a fascicle from page 57 on; 0 for the preface.
int fascicleOf(int page);

// Chinese numeral for 1 to 100.
QString chineseNumber(int n);

// A column of plausible text: the passage a note paraphrases (opening, may be empty), then a
// question, its answer and a further point. The same reference always gives the same text.
QStringList canonColumn(const Reference& r, const QString& opening);

} // namespace demo
