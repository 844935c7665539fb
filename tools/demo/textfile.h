// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the generator's text files (UTF-8, or Big5 for the help edition), failing loudly.
#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// Throw std::runtime_error naming the file when it cannot be read or written.
QString readTextFile(const QString& path);
void writeTextFile(const QString& path, const QString& text);
void writeBytes(const QString& path, const QByteArray& bytes);

// Text in Big5 as Windows reads it (code page 950), the code page of Traditional Chinese help files.
// Characters it lacks become HTML character references when asked for, else std::runtime_error.
enum class Unencodable { Throw, CharacterReference };
QByteArray toBig5(const QString& text, Unencodable unencodable);
void writeBig5File(const QString& path, const QString& text, Unencodable unencodable);

} // namespace demo
