#include "pictures/qtreader.h"

#include "pictures/picturefile.h"

#include <QBuffer>
#include <QImageReader>

namespace vorundel {

QImage decodeWithQtReader(const QByteArray& data, const QByteArray& format, const QString& path)
{
    if (!QImageReader::supportedImageFormats().contains(format))
        throw pictureError(path, QStringLiteral("no decoder for %1 pictures is installed").arg(QString::fromLatin1(format)));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image))
        throw pictureError(path, reader.errorString());
    return image;
}

} // namespace vorundel
