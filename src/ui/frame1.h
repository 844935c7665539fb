// SPDX-License-Identifier: GPL-3.0-or-later
// TFrame1: the page image at natural size in a scrolling frame, reporting clicks for the editor mode.
#pragma once
#include "ui/image.h"

#include <QImage>
#include <QScrollArea>
#include <QString>

#include <cstdint>

class TFrame1 : public QScrollArea {
    Q_OBJECT
public:
    explicit TFrame1(QWidget* parent = nullptr);

    TImage* Image1;
    QString currentImage; // the image name whose picture Image1 holds
    std::int32_t clickX = 0;
    std::int32_t clickY = 0;

    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    // Emits clicked(clickX, clickY): the window marks the spot in editor mode.
    void Image1Click();

    // Shows a loaded picture at its natural size.
    void showPicture(QImage picture);
    // Hides the picture (a heading): size 0, nothing to click.
    void blank();
    // Clamped scroll positions, also before the scroll area has seen the new size.
    void scrollTo(int horizontal, int vertical);
    int horizontalPosition() const;
    int verticalPosition() const;

signals:
    void clicked(int X, int Y);

private:
    void settle();
};
