// SPDX-License-Identifier: GPL-3.0-or-later
// A collection folder made for one test: data.txt, page images, marker and settings file.
#pragma once
#include "support/text.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

namespace vorundel::test {

class Collection {
public:
    Collection();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    // data.txt as UTF-8 with its mark, one line per entry (TABs give levels).
    void writeIndex(const QStringList& lines);
    QByteArray readIndexBytes() const;
    // The index as the reader writes it back (UTF-16LE), decoded into lines.
    QStringList readIndexLines() const;

    // img/<first letter>/<name>, a plain page of the given size.
    QString addPage(const QString& name, int width, int height, QColor color = Qt::white);
    void writeFile(const QString& relative, const QByteArray& bytes);
    void writeSettings(const QString& text); // zemorin100.ini beside the marker
    QString settingsText() const;

private:
    QTemporaryDir dir_;
    QTemporaryDir config_;
};

} // namespace vorundel::test
