// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that shows a failure which left an event handler: a message box, then the program goes on.
#pragma once
#include <QString>

#include <functional>

namespace vorundel {

// "vorundel.bin" -> "Vorundel": the executable's name up to its first dot, first letter upper case.
QString applicationTitle();

// Adds the final "." when missing and shows the message (error icon, application title).
void reportError(const QString& message);

// While held, messages wait (in order) instead of being shown: the start-up holds them until
// the main window is up, so that no message box stands over the splash.
void holdReports();
void releaseReports();

// Tests collect messages instead of opening a modal box; an empty function restores the box.
void setErrorSink(std::function<void(const QString&)> sink);

// Runs one handler; an exception that leaves it is reported instead of ending the program.
void runHandler(const std::function<void()>& handler);

} // namespace vorundel
