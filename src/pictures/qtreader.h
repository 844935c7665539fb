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

} // namespace vorundel
