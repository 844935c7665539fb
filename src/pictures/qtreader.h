// Decoding BMP and ICO page images with Qt's own image readers.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace vorundel {

// format is the Qt reader to use ("bmp", "ico"), never guessed from the contents.
// Throws Error naming path with the reader's reason when the data is not such a picture.
QImage decodeWithQtReader(const QByteArray& data, const QByteArray& format, const QString& path);

} // namespace vorundel
