// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include <QFile>
#include <QStringEncoder>

#include <stdexcept>

namespace demo {

// Reads files as UTF-8 and writes them as UTF-8 or Big5, reporting failures as std::runtime_error.
// Both text writers end in writeBytes(), and the text is encoded in full before the file is
// opened, so a character that toBig5() refuses leaves an existing file as it was.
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
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + f.errorString().toStdString());
}

void writeTextFile(const QString& path, const QString& text)
{
    writeBytes(path, text.toUtf8());
}

QByteArray toBig5(const QString& text, Unencodable unencodable)
{
    constexpr const char* kCodePage = "windows-950";
    QStringEncoder whole(kCodePage, QStringConverter::Flag::Stateless);
    if (!whole.isValid())
        throw std::runtime_error("Qt cannot encode windows-950");
    // Conversion happens on assignment to the QByteArray, so hasError() means something only after
    // this line.
    QByteArray bytes = whole(text);
    if (!whole.hasError())
        return bytes;
    // One character at a time, to find the ones the code page lacks.
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character of two units.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, n);
        // A fresh encoder each time, so an earlier error does not carry over.
        QStringEncoder single(kCodePage, QStringConverter::Flag::Stateless);
        const QByteArray encoded = single(one);
        if (!single.hasError()) {
            bytes += encoded;
        } else if (unencodable == Unencodable::CharacterReference) {
            // A missing U+20000 becomes "&#x20000;".
            bytes += "&#x" + QByteArray::number(one.toUcs4().value(0), 16) + ';';
        } else {
            throw std::runtime_error("not in Big5: " + one.toString().toStdString());
        }
        i += n;
    }
    return bytes;
}

void writeBig5File(const QString& path, const QString& text, Unencodable unencodable)
{
    writeBytes(path, toBig5(text, unencodable));
}

} // namespace demo
