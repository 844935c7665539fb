// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window shown while the index loads.
#pragma once
#include <QWidget>

class QLabel;

class Tsplashscreen : public QWidget {
    Q_OBJECT
public:
    explicit Tsplashscreen(QWidget* parent = nullptr);
    QLabel* Panel1;
};
