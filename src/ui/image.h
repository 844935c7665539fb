// SPDX-License-Identifier: GPL-3.0-or-later
// TImage (Image1): the page picture painted at natural size, reporting presses and clicks.
#pragma once
#include <QImage>
#include <QWidget>

// Image1: paints its picture at natural size, only the exposed part.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y); // any button
    void clicked(); // a left press and release on the control

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool leftPressed_ = false;
};
