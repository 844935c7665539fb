// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm that tries, as code inside chmlib could, what confinement must refuse, in the folder
// of the link it was started through:
//  - while chmlib opens the archive: reading and creating files there;
//  - on reading "/#probe", once confined for good: the same, connecting to the Unix socket "socket"
//    there and starting /bin/true; it also counts its descriptors (standard input, output and
//    error and the archive are all it may hold) and looks at its environment (the sanitizers'
//    options are all it may see). The answer names what was allowed, or is empty; then, when all
//    was refused, it replaces itself by /bin/true: if that is allowed, the answer never comes.
//  - on reading "/#stall": spins for ever, as chmlib stuck on a damaged file would.
// Started through a link whose name ends in "-unconfined", it gives nothing up, so the test can
// show the probe finds what is allowed.
#include "chmhelper/chmprotocol.h"
#include "chmhelper/chmserver.h"
#include "support/confinementprobe.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>

namespace {

using namespace vorundel;

void tryFiles(const std::string& folder, const QString& when, QStringList& allowed)
{
    if (probe::opens(folder + "/secret", O_RDONLY))
        allowed << QStringLiteral("reading a file") + when;
    if (probe::opens(folder + "/written", O_WRONLY | O_CREAT))
        allowed << QStringLiteral("creating a file") + when;
}

QByteArray tryEverything(const std::string& folder, QStringList allowed)
{
    tryFiles(folder, {}, allowed);
    if (probe::connects(folder + "/socket"))
        allowed << QStringLiteral("connecting a socket");
    if (probe::startsProgram())
        allowed << QStringLiteral("starting a program");
    if (probe::heldDescriptors() > 4)
        allowed << QStringLiteral("holding other descriptors");
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray name = QByteArray(*variable).split('=').first();
        if (!name.endsWith("SAN_OPTIONS"))
            allowed << QStringLiteral("seeing ") + QString::fromLatin1(name);
    }
    return allowed.join(QStringLiteral(", ")).toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    const QString started = QFile::decodeName(argv[0]);
    const std::string folder = QFile::encodeName(QFileInfo(started).path()).toStdString();
    ChmHelperHooks hooks;
    hooks.confine = !started.endsWith(QStringLiteral("-unconfined"));
    QStringList allowedOpening;
    hooks.opening = [&] { tryFiles(folder, QStringLiteral(" while the archive opens"), allowedOpening); };
    hooks.answer = [&, confine = hooks.confine](const QByteArray& request) -> std::optional<QByteArray> {
        if (request == QByteArray(1, chmprotocol::kRead) + "/#probe") {
            const QByteArray allowed = tryEverything(folder, allowedOpening);
            if (confine && allowed.isEmpty())
                probe::replaceItself();
            return chmprotocol::kFound + allowed;
        }
        if (request == QByteArray(1, chmprotocol::kRead) + "/#stall") {
            std::atomic<bool> stuck { true };
            while (stuck.load(std::memory_order_relaxed)) { }
        }
        return std::nullopt;
    };
    return runChmHelper(argc, argv, hooks);
}
