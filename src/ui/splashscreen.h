// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window shown while the index loads.
#pragma once
#include <QWidget>

// A raised panel with its caption centred, painted directly: the splash is on screen before
// anything else, and a label lays its text out for its size as well as for its paint.
class TPanel : public QWidget {
    Q_OBJECT
public:
    TPanel(const QString& caption, int pixelSize, QWidget* parent); // caption in the text font
    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    int pixelSize_;
};

class Tsplashscreen : public QWidget {
    Q_OBJECT
public:
    explicit Tsplashscreen(QWidget* parent = nullptr);
    TPanel* Panel1;
};
