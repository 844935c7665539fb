// SPDX-License-Identifier: GPL-3.0-or-later
// TImage (Image1): the page picture painted at natural size inside TFrame1.
#pragma once
#include <QImage>
#include <QWidget>

class TFrame1;

// Image1: paints its picture at natural size, only the exposed part.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(TFrame1* frame);
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFrame1* frame_;
    QImage picture_;
    bool leftPressed_ = false;
};
