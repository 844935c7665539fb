// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the executable's folder and the helpers beside it or in libexec.
#include "platform/helperpath.h"

#include <QFile>

#include <unistd.h>

namespace vorundel {

QString executableFolder()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    const QString exe = QFile::decodeName(QByteArray(buffer, n));
    return exe.left(exe.lastIndexOf(u'/'));
}

QString helperPath(const QString& fileName)
{
    const QString folder = executableFolder();
    const QString beside = folder + QLatin1Char('/') + fileName;
    // Executable: the helper program is started, the print module mapped with code in it.
    if (::access(QFile::encodeName(beside).constData(), X_OK) == 0)
        return beside;
    return folder + QStringLiteral("/../" VORUNDEL_LIBEXEC_RELATIVE "/") + fileName;
}

} // namespace vorundel
