// SPDX-License-Identifier: GPL-3.0-or-later
// Starting outside programs fire-and-forget, with an argument list and never a shell.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace vorundel {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts program with arguments detached; the result is not looked at.
    virtual void start(const QString& program, const QStringList& arguments) = 0;
};

// The process launcher in use (QProcess::startDetached by default); tests swap it.
Launcher& launcher();
void setLauncher(Launcher* replacement); // nullptr restores the default

// "Open this" on Linux: xdg-open with one argument.
void openWithDesktop(const QString& fileOrAddress);

} // namespace vorundel
