// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile whose spares die as they start drawing text runs ahead, having made a file
// named as the program was started, with ".crashed" added: the test starts it through a link in
// its own folder. Its spares are not confined, which would refuse the file.
#include "metafilehelper/server.h"

#include <QFile>

#include <cstdlib>

int main(int argc, char** argv)
{
    vorundel::HelperHooks hooks;
    hooks.confine = false;
    const QString marker = QFile::decodeName(argv[0]) + QStringLiteral(".crashed");
    hooks.drawingAhead = [marker] {
        QFile(marker).open(QIODevice::WriteOnly);
        std::abort();
    };
    return vorundel::runMetafileHelper(argc, argv, hooks);
}
