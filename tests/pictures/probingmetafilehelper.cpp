// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile whose drawing process, once confined, tries what code inside a metafile
// library could: read and create files beside the link it was started through, connect to the
// Unix socket "socket" there, start /bin/true, and last replace itself by /bin/true. What
// succeeds refuses the picture with a message naming it; when all is refused the picture draws.
// It also counts its descriptors: standard input, output and error, its two sockets, its pixels
// and its picture are all it may hold.
// Started through a link whose name ends in "-unconfined", it runs without confinement, so the
// test can show the probe finds what is allowed.
#include "metafilehelper/server.h"
#include "support/confinementprobe.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace vorundel::probe;

int main(int argc, char** argv)
{
    const QString started = QFile::decodeName(argv[0]);
    const std::string folder = QFile::encodeName(QFileInfo(started).path()).toStdString();
    vorundel::HelperHooks hooks;
    hooks.confine = !started.endsWith(QStringLiteral("-unconfined"));
    hooks.confined = [folder, confine = hooks.confine] {
        QStringList allowed;
        if (opens(folder + "/secret", O_RDONLY))
            allowed << QStringLiteral("reading a file");
        if (opens(folder + "/written", O_WRONLY | O_CREAT))
            allowed << QStringLiteral("creating a file");
        if (connects(folder + "/socket"))
            allowed << QStringLiteral("connecting a socket");
        if (startsProgram())
            allowed << QStringLiteral("starting a program");
        if (heldDescriptors() > 7)
            allowed << QStringLiteral("holding other descriptors");
        if (confine && allowed.isEmpty())
            replaceItself(); // gone, if it is allowed: the picture never comes
        return allowed.isEmpty() ? QString() : QStringLiteral("allowed: ") + allowed.join(QStringLiteral(", "));
    };
    return vorundel::runMetafileHelper(argc, argv, hooks);
}
