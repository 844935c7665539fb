// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launcher.h"

#include <QProcess>

namespace vorundel {

namespace {

// An argument list handed straight to the program: no shell ever sees a stored name.
class DetachedLauncher final : public Launcher {
public:
    void start(const QString& program, const QStringList& arguments) override
    {
        QProcess::startDetached(program, arguments);
    }
};

DetachedLauncher defaultLauncher;
Launcher* current = &defaultLauncher;

} // namespace

Launcher& launcher()
{
    return *current;
}

void setLauncher(Launcher* replacement)
{
    current = replacement ? replacement : &defaultLauncher;
}

void openWithDesktop(const QString& fileOrAddress)
{
    launcher().start(QStringLiteral("xdg-open"), { fileOrAddress });
}

} // namespace vorundel
