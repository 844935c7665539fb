// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's print support pulls the printing system's libraries in with it, about 0.7 ms of every
// start-up: it lives in a module of its own, loaded on the first print.
#include "help/printing.h"

#include "help/printmodule.h"
#include "platform/helperpath.h"

#include <QCoreApplication>
#include <QLibrary>

namespace vorundel {

QString printModulePath()
{
    return helperPath(QStringLiteral("vorundel-print.so")); // the vorundel-print module
}

QString printPage(
    QTextBrowser* page, const QString& title, QWidget* parent, const PrintDialogHook& hook, const QString& modulePath)
{
    QLibrary module(modulePath);
    const auto print = reinterpret_cast<PrintPageFunction>(module.resolve(kPrintPageSymbol));
    if (!print)
        return QCoreApplication::translate("Printing", "Printing is not available: %1.").arg(module.errorString());
    // The module stays loaded: unloading Qt code whose objects may live on is not safe.
    print(page, title, parent, hook);
    return {};
}

} // namespace vorundel
