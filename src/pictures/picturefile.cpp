// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/picturefile.h"

#include "platform/posixfile.h"
#include "platform/regularfile.h"
#include "platform/sharedmemory.h"

#include <QCoreApplication>

#include <cerrno>

namespace vorundel {

Error pictureError(const QString& path, const QString& reason)
{
    return Error(QCoreApplication::translate("PictureFile", "Cannot load picture \"%1\": %2").arg(path, reason));
}

FileDescriptor openPictureFile(const QString& path)
{
    OpenedFile file = openRegularFile(path);
    if (file.failure == OpenedFile::Failure::NotRegularFile)
        throw pictureError(path, systemErrorText(file.kind == QLatin1String("a folder") ? EISDIR : EINVAL));
    if (!file.isOpen())
        throw pictureError(path, systemErrorText(file.error));
    // No picture within the budget needs more bytes than it holds pixels: a larger file (a sparse
    // one costs a few blocks on disk) is not read at all.
    if (file.size > kPictureMemoryBudget)
        throw pictureError(path,
            QStringLiteral("the file is %1 MB, more than the %2 MB a picture may take")
                .arg(file.size >> 20)
                .arg(kPictureMemoryBudget >> 20));
    return std::move(file.fd);
}

QByteArray readPictureFile(int fd, const QString& path)
{
    QByteArray bytes;
    // A file that grows after it was opened stops at the budget all the same.
    if (const int e = readAll(fd, bytes, qsizetype(fileSizeOf(fd)), qsizetype(kPictureMemoryBudget)))
        throw pictureError(path, systemErrorText(e));
    return bytes;
}

QByteArray readPictureFile(const QString& path)
{
    return readPictureFile(openPictureFile(path).get(), path);
}

bool isAllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // The top byte of an RGB32 pixel carries no colour, so it is forced to ff: 0x00ffffff
        // counts as white, 0x00fffffe does not.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xff000000u) != 0xffffffffu)
                return false;
    }
    return true;
}

QImage allocatePicture(const QString& path, QSize size, QImage::Format format)
{
    // Widened before multiplying: 32767 × 32767 at 4 bytes is 4294705156, too much for an int.
    const qint64 bytes = qint64(size.width()) * size.height() * (QImage::toPixelFormat(format).bitsPerPixel() / 8);
    QImage image;
    if (size.width() > 0 && size.height() > 0 && bytes <= kPictureMemoryBudget)
        image = QImage(size, format);
    // Null for a refused size and for a failed allocation alike.
    if (image.isNull())
        throw pictureError(
            path, QStringLiteral("%1 × %2 pixels do not fit in memory").arg(size.width()).arg(size.height()));
    return image;
}

} // namespace vorundel
