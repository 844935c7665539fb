// The program's start-up: command line, splash, main window, message loop.
#pragma once
#include <QString>
#include <QStringList>

namespace vorundel {

struct StartupOptions {
    bool help = false;
    bool usageError = false;
    QString folder; // empty: the executable's folder
};

// vorundel [FOLDER] | --help
StartupOptions parseCommandLine(const QStringList& arguments);
QString usageText();

int runReader(int argc, char** argv);

} // namespace vorundel
