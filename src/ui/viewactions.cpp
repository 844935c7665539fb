// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewactions.h"

#include "settings/readerview.h"
#include "ui/frame1.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace vorundel {

// Carries the page's look between the stored reader settings and the frame, and offers the View
// commands that change it. Each action hands its command to the frame or, for full screen, to the
// window. The checks run the other way: renditionChanged and the window's state changes lead to
// showChecks(), which reads the real state back, so the ticks also follow changes made without
// these actions.
PageLook rememberedLook()
{
    const ReaderViewKeys keys = readReaderViewKeys();
    PageLook look = PageLook::withZoomText(PageLook(), keys.zoom);
    // Settings hold degrees and the look holds quarter turns: 270 is read as 3, and rememberLook()
    // writes 3 back as 270.
    look.quarterTurns = keys.rotation / 90;
    look.inverted = keys.inverted;
    return look;
}

void rememberLook(const PageLook& look)
{
    writeReaderViewKeys({ look.zoomText(), look.quarterTurns * 90, look.inverted });
}

ViewActions::ViewActions(TFrame1* frame, QWidget* window)
    : QObject(window)
    , frame_(frame)
    , window_(window)
{
    // On many keyboards plus is Shift and the equals key, so Ctrl with the unshifted key zooms in
    // as well.
    zoomIn = make(QStringLiteral("zoomIn"), tr("Zoom In"),
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    zoomOut = make(QStringLiteral("zoomOut"), tr("Zoom Out"), { QKeySequence(Qt::CTRL | Qt::Key_Minus) });
    naturalSize = make(QStringLiteral("naturalSize"), tr("Natural Size"), { QKeySequence(Qt::CTRL | Qt::Key_0) });
    fitWidth = make(QStringLiteral("fitWidth"), tr("Fit Width"), { QKeySequence(Qt::CTRL | Qt::Key_9) });
    fitPage = make(QStringLiteral("fitPage"), tr("Fit Page"), { QKeySequence(Qt::CTRL | Qt::Key_8) });
    invert = make(QStringLiteral("invertPage"), tr("Inverted Page"), { QKeySequence(Qt::CTRL | Qt::Key_I) });
    invert->setCheckable(true);
    rotateLeft = make(QStringLiteral("rotateLeft"), tr("Rotate Left"), { QKeySequence(Qt::CTRL | Qt::Key_Left) });
    rotateRight = make(QStringLiteral("rotateRight"), tr("Rotate Right"), { QKeySequence(Qt::CTRL | Qt::Key_Right) });
    fullScreen = make(QStringLiteral("fullScreen"), tr("Full Screen"), { QKeySequence(Qt::Key_F11) });
    fullScreen->setCheckable(true);
    leaveFullScreen
        = make(QStringLiteral("leaveFullScreen"), tr("Leave Full Screen"), { QKeySequence(Qt::Key_Escape) });
    leaveFullScreen->setEnabled(false);

    connect(zoomIn, &QAction::triggered, frame_, &TFrame1::zoomIn);
    connect(zoomOut, &QAction::triggered, frame_, &TFrame1::zoomOut);
    connect(naturalSize, &QAction::triggered, frame_, [this] { frame_->setZoomMode(ZoomMode::natural); });
    connect(fitWidth, &QAction::triggered, frame_, [this] { frame_->setZoomMode(ZoomMode::fitWidth); });
    connect(fitPage, &QAction::triggered, frame_, [this] { frame_->setZoomMode(ZoomMode::fitPage); });
    // triggered comes from the user's choice, not from setChecked(), so showChecks() can set the
    // ticks without sending a command back to the frame or window.
    connect(invert, &QAction::triggered, frame_, [this](bool on) { frame_->setInverted(on); });
    connect(rotateLeft, &QAction::triggered, frame_, [this] { frame_->rotate(-1); });
    connect(rotateRight, &QAction::triggered, frame_, [this] { frame_->rotate(+1); });
    connect(fullScreen, &QAction::triggered, window_, [this](bool on) {
        // Only the full-screen bit changes; a maximized window is still maximized when it leaves
        // full screen.
        window_->setWindowState(
            on ? window_->windowState() | Qt::WindowFullScreen : window_->windowState() & ~Qt::WindowFullScreen);
    });
    connect(leaveFullScreen, &QAction::triggered, window_,
        [this] { window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen); });
    connect(frame_, &TFrame1::renditionChanged, this, &ViewActions::showChecks);
    window_->installEventFilter(this);
    // Neither signal nor event has come yet, so the first ticks are read here.
    showChecks();
}

QAction* ViewActions::make(const QString& objectName, const QString& text, const QList<QKeySequence>& keys)
{
    auto* a = new QAction(text, window_);
    a->setObjectName(objectName);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works through a widget that holds its action; on the window itself it does not
    // depend on a menu being visible.
    window_->addAction(a);
    return a;
}

QList<QAction*> ViewActions::menuActions() const
{
    return { zoomIn, zoomOut, naturalSize, fitWidth, fitPage, rotateLeft, rotateRight, invert, fullScreen };
}

void ViewActions::showChecks()
{
    invert->setChecked(frame_->look().inverted);
    const bool full = window_->windowState() & Qt::WindowFullScreen;
    fullScreen->setChecked(full);
    // Esc is left to the controls (a menu, the search box) while it means nothing to the window.
    leaveFullScreen->setEnabled(full);
}

bool ViewActions::eventFilter(QObject* watched, QEvent* event)
{
    // Covers full screen entered or left by other means, such as the window manager. The event is
    // only observed and still reaches the window.
    if (watched == window_ && event->type() == QEvent::WindowStateChange)
        showChecks();
    return QObject::eventFilter(watched, event);
}

} // namespace vorundel
