// SPDX-License-Identifier: GPL-3.0-or-later
// Text made comparable for matching: case folded, full-width and half-width forms alike.
#pragma once
#include <QString>

namespace vorundel {

// NFKC (Ａ→A, ｶ→カ, ﬁ→fi) then Unicode case folding (Straße and STRASSE stay apart only by ß→ss).
QString foldForMatch(const QString& text);

} // namespace vorundel
