// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile whose first spare to draw text runs ahead dies as it starts, having written its
// process id to a file named as the program was started, with ".crashed" added; the spares after
// it, finding the file, draw ahead as usual. The test starts it through a link in its own folder.
// Its spares are not confined, which would refuse the file.
#include "metafilehelper/server.h"

#include <QFile>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    vorundel::HelperHooks hooks;
    hooks.confine = false;
    const QString marker = QFile::decodeName(argv[0]) + QStringLiteral(".crashed");
    hooks.drawingAhead = [marker] {
        QFile file(marker);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        file.write(QByteArray::number(::getpid()));
        file.close();
        std::abort();
    };
    return vorundel::runMetafileHelper(argc, argv, hooks);
}
