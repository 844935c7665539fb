// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up: command line, splash, main window, message loop.
#pragma once
#include <functional>

class TForm1;

namespace vorundel {

// The reader's start-up with the command line argc/argv (see planStartup). shown, when given, is
// called once the main window is shown: test and benchmark programs drive the window from there.
int runReader(int argc, char** argv, const std::function<void(TForm1&)>& shown = {});

} // namespace vorundel
