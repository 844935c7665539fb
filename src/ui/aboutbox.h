// SPDX-License-Identifier: GPL-3.0-or-later
// Help › About: the version, the licence, Qt's version and the collection's folder.
#pragma once
#include <QCoreApplication>
#include <QString>

class QWidget;

namespace vorundel {

class AboutBox {
    Q_DECLARE_TR_FUNCTIONS(AboutBox)
public:
    static QString text(const QString& collectionFolder);
    static void show(QWidget* parent, const QString& collectionFolder);
};

} // namespace vorundel
