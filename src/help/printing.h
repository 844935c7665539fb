// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a help page through the print module, loaded when a page is first printed.
#pragma once
#include "help/printmodule.h"

#include <QString>

class QTextBrowser;
class QWidget;

namespace vorundel {

// Beside the running executable, else in the installed libexec folder.
QString printModulePath();

// Asks where to print (the dialog, or the hook when set) and prints the page there. Empty when
// printed or cancelled, else why the module could not be loaded.
QString printPage(QTextBrowser* page, const QString& title, QWidget* parent, const PrintDialogHook& hook,
    const QString& modulePath = printModulePath());

} // namespace vorundel
