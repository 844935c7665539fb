// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/qtreader.h"

#include "pictures/picturefile.h"

#include <QBuffer>
#include <QImageReader>

namespace vorundel {
namespace {

// Qt's BMP reader reads a row at a time from its device; failing those reads is the only way to
// stop it part-way.
class StoppableBuffer : public QBuffer {
public:
    explicit StoppableBuffer(std::stop_token stop)
        : stop_(std::move(stop))
    {
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The token is checked again at each read, so a stop asked for mid-decode takes effect at
        // the next one; -1 is QIODevice's error result.
        return stop_.stop_requested() ? -1 : QBuffer::readData(data, maxSize);
    }

private:
    std::stop_token stop_;
};

} // namespace

bool readWithQtReader(
    const QByteArray& data, const QByteArray& format, QImage& image, std::stop_token stop, QString* error)
{
    StoppableBuffer buffer(stop);
    // Must come before open(): QBuffer ignores setData() while it is open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    if (reader.read(&image))
        return true;
    // After a stop, the reader's message would only describe the read failure forced by
    // StoppableBuffer, so the caller gets an empty string.
    if (error)
        *error = stop.stop_requested() ? QString() : reader.errorString();
    return false;
}

QImage decodeWithQtReader(const QByteArray& data, const QByteArray& format, const QString& path, std::stop_token stop)
{
    // Checked before decoding so that a missing image plugin is not reported as a fault in the
    // picture.
    if (!QImageReader::supportedImageFormats().contains(format))
        throw pictureError(
            path, QStringLiteral("no decoder for %1 pictures is installed").arg(QString::fromLatin1(format)));
    QImage image;
    QString error;
    if (!readWithQtReader(data, format, image, stop, &error)) {
        // A stop is not an error: the caller gets a null image, not whatever was partly read into
        // image.
        if (stop.stop_requested())
            return {};
        throw pictureError(path, error);
    }
    return image;
}

} // namespace vorundel
