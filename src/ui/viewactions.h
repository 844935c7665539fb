// SPDX-License-Identifier: GPL-3.0-or-later
// The View actions of the main window: zoom, fit, inversion, rotation and full screen, with their keys.
#pragma once
#include "ui/pagerendition.h"

#include <QList>
#include <QObject>

class QAction;
class QWidget;
class TFrame1;

namespace vorundel {

// The look the user left the page in, from the user's own reader settings, and storing it.
PageLook rememberedLook();
void rememberLook(const PageLook& look);

class ViewActions : public QObject {
    Q_OBJECT
public:
    // The actions act on frame and, for full screen, on window; their keys work anywhere in window.
    ViewActions(TFrame1* frame, QWidget* window);

    QAction* zoomIn;
    QAction* zoomOut;
    QAction* naturalSize;
    QAction* fitWidth;
    QAction* fitPage;
    QAction* invert; // checkable
    QAction* rotateLeft;
    QAction* rotateRight;
    QAction* fullScreen; // checkable
    QAction* leaveFullScreen; // Esc, only while full screen

    // In menu order.
    QList<QAction*> menuActions() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* make(const QString& objectName, const QString& text, const QList<QKeySequence>& keys);
    void showChecks();

    TFrame1* frame_;
    QWidget* window_;
};

} // namespace vorundel
