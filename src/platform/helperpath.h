// SPDX-License-Identifier: GPL-3.0-or-later
// Where the reader's own helper files lie: beside its executable in a build, in libexec once installed.
#pragma once
#include <QString>

namespace vorundel {

// The running executable's folder, read from /proc/self/exe: also before the application object
// exists and from any thread.
QString executableFolder();

// fileName beside the running executable when it is there, else where it is installed:
// bin/vorundel and libexec/vorundel/fileName under one prefix.
QString helperPath(const QString& fileName);

} // namespace vorundel
