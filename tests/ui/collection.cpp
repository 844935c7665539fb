// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vorundel::test {

Collection::Collection()
{
    // Settings stay inside the test folders, never in the user's configuration.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    // The collection starts with the marker alone; the index, pages and settings are added by each
    // test as it needs them.
    writeFile(QStringLiteral("zemorin100.txt"), "marker\n");
}

void Collection::writeFile(const QString& relative, const QByteArray& bytes)
{
    // Missing folders are made on the way, and an existing file is replaced whole. Failure aborts
    // the test program, so no test runs on half a collection.
    const QString p = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(p));
    f.write(bytes);
}

void Collection::writeIndex(const QStringList& lines)
{
    // Every line ends in CR LF, the last one too.
    writeFile(QStringLiteral("data.txt"), "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

QByteArray Collection::readIndexBytes() const
{
    // A missing file and an empty one both give an empty array.
    QFile f(dir_.filePath(QStringLiteral("data.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList Collection::readIndexLines() const
{
    QByteArray bytes = readIndexBytes();
    // An index still in the UTF-8 that writeIndex produces gives this one line, so a comparison
    // fails with a readable reason.
    if (!bytes.startsWith("\xFF\xFE"))
        return { QStringLiteral("<not UTF-16LE>") };
    QStringDecoder decode(QStringDecoder::Utf16LE);
    QString text = decode(bytes.mid(2));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The final CR LF leaves one empty piece after the split: "A=\r\nB=\r\n" gives three pieces,
    // two of them lines. Only that one is removed, so a blank last entry would still show.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Collection::addPage(const QString& name, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // "A0001.jpg" goes to img/A/A0001.jpg, the letter's case kept.
    const QString relative = QStringLiteral("img/") + name.left(1) + QLatin1Char('/') + name;
    const QString p = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(p).path());
    const QString suffix = QFileInfo(name).suffix().toLower();
    // Any suffix but bmp is written as JPEG.
    const char* format = suffix == QLatin1String("bmp") ? "BMP" : "JPG";
    if (!image.save(p, format, 90))
        qFatal("cannot save %s", qPrintable(p));
    return p;
}

void Collection::writeSettings(const QString& text)
{
    // The text is written as UTF-8 without a mark, line ends as given.
    writeFile(QStringLiteral("zemorin100.ini"), text.toUtf8());
}

QString Collection::settingsText() const
{
    QFile f(dir_.filePath(QStringLiteral("zemorin100.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace vorundel::test
