// SPDX-License-Identifier: GPL-3.0-or-later
// The one function the print module exports, as the help window calls it.
#pragma once
#include "help/printing.h"

namespace vorundel {

using PrintPageFunction = void (*)(QTextBrowser*, const QString&, QWidget*, const PrintDialogHook&);
inline constexpr char kPrintPageSymbol[] = "vorundelPrintPage";

} // namespace vorundel
