// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include <QFile>
#include <stdexcept>

namespace demo {

// Moves whole files between disk and memory in one step. Text is encoded first and then passes
// through writeBytes, so both kinds of output share one check, which also throws on a short write.
// Existing files are replaced.
QString readTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + f.errorString().toStdString());
    return QString::fromUtf8(f.readAll());
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + f.errorString().toStdString());
}

void writeTextFile(const QString& path, const QString& text)
{
    writeBytes(path, text.toUtf8());
}

} // namespace demo
