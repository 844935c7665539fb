// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the generator's UTF-8 text files, failing loudly.
#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// Throw std::runtime_error naming the file when it cannot be read or written.
QString readTextFile(const QString& path);
void writeTextFile(const QString& path, const QString& text);
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace demo
