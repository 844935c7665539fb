// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shortcutlist.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorundel {

QList<std::pair<QString, QString>> ShortcutList::rows(const QWidget& window)
{
    QList<std::pair<QString, QString>> list;
    for (const QAction* a : window.actions()) {
        if (a->shortcut().isEmpty())
            continue;
        QString what = a->text();
        what.remove(QLatin1Char('&'));
        QStringList keys;
        for (const QKeySequence& key : a->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        list.append({ keys.join(QStringLiteral(", ")), what });
    }
    list.append({ tr("Ctrl+Z in the search box"), tr("Undo typing") });
    list.append({ tr("Right click on the outline"), tr("Links of the note shown") });
    list.append({ tr("Click on the page"), tr("In editor mode: mark the note's spot, go to the next note") });
    return list;
}

void ShortcutList::show(QWidget* window)
{
    QDialog dialog(window);
    dialog.setObjectName(QStringLiteral("ShortcutList"));
    dialog.setWindowTitle(tr("Keyboard shortcuts"));
    const auto rows = ShortcutList::rows(*window);
    auto* table = new QTableWidget(int(rows.size()), 2, &dialog);
    table->setHorizontalHeaderLabels({ tr("Key"), tr("Command") });
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < rows.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(rows[r].first));
        table->setItem(r, 1, new QTableWidgetItem(rows[r].second));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    dialog.exec();
}

} // namespace vorundel
