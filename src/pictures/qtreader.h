// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding BMP and ICO page images with Qt's own image readers.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include <stop_token>

namespace vorundel {

// format is the Qt reader to use ("bmp", "ico"), never guessed from the contents.
// Throws Error naming path with the reader's reason when the data is not such a picture. A stop
// request makes the reader's next read fail, so the decode ends within a row; the result is null.
QImage decodeWithQtReader(
    const QByteArray& data, const QByteArray& format, const QString& path, std::stop_token stop = {});

// Reads into image; Qt's readers draw into the image they are given when its size and format
// are the picture's, so a caller can fill it first. False with Qt's reason (empty after a stop).
bool readWithQtReader(
    const QByteArray& data, const QByteArray& format, QImage& image, std::stop_token stop, QString* error);

} // namespace vorundel
