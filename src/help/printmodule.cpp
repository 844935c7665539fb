// SPDX-License-Identifier: GPL-3.0-or-later
// The print module: the dialog and the printer, the only users of Qt's print support.
#include "help/printmodule.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>

extern "C" Q_DECL_EXPORT void vorundelPrintPage(
    QTextBrowser* page, const QString& title, QWidget* parent, const vorundel::PrintDialogHook& hook)
{
    static_assert(std::is_same_v<decltype(&vorundelPrintPage), vorundel::PrintPageFunction>);
    QPrinter printer;
    printer.setDocName(title);
    bool accepted = false;
    if (hook) {
        accepted = hook(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        page->print(&printer);
}
