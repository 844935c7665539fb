// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up: command line, splash, main window, message loop.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class TForm1;

namespace vorundel {

struct StartupOptions {
    bool help = false;
    bool version = false;
    bool usageError = false;
    QString folder; // empty: the executable's folder
};

// vorundel [FOLDER] | --help | --version
StartupOptions parseCommandLine(const QStringList& arguments);
QString usageText();

// shown, when given, is called once the main window is shown (test programs drive the window).
int runReader(int argc, char** argv, const std::function<void(TForm1&)>& shown = {});

} // namespace vorundel
