// SPDX-License-Identifier: GPL-3.0-or-later
// The one function the print module exports, as the help window calls it.
#pragma once
#include <functional>

class QPrinter;
class QString;
class QTextBrowser;
class QWidget;

namespace vorundel {

// Answers the print dialog in tests instead of a user: false cancels.
using PrintDialogHook = std::function<bool(QPrinter&)>;

using PrintPageFunction = void (*)(QTextBrowser*, const QString&, QWidget*, const PrintDialogHook&);
inline constexpr char kPrintPageSymbol[] = "vorundelPrintPage";

} // namespace vorundel
