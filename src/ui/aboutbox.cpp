// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutbox.h"

#include "ui/version.h"

#include <QDir>
#include <QMessageBox>

namespace vorundel {

// Builds the About text and shows it in a message box, where it can be selected with the mouse.
// The Qt version shown is that of the library running.
QString AboutBox::text(const QString& collectionFolder)
{
    return tr("Vorundel %1\n"
              "A reader for a collection of scanned study notes.\n\n"
              "License: GNU General Public License, version 3 or later.\n"
              "Qt %2\n\n"
              "Collection: %3")
        .arg(readerVersion(), QString::fromLatin1(qVersion()), QDir::toNativeSeparators(collectionFolder));
}

void AboutBox::show(QWidget* parent, const QString& collectionFolder)
{
    QMessageBox box(QMessageBox::Information, tr("About Vorundel"), text(collectionFolder), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Returns only when the box is closed, so the box can live on the stack.
    box.exec();
}

} // namespace vorundel
