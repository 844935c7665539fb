// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/picturefile.h"

#include "platform/posixfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorundel {

// Reads a picture file whole and makes the images decoders draw into; a failure in either is
// thrown as an Error built here, so it names the path. The whiteness test reports by its result
// alone.
Error pictureError(const QString& path, const QString& reason)
{
    // Both arguments go in at once, so a path that itself contains "%2" stays as it is.
    return Error(QStringLiteral("Cannot load picture \"%1\": %2").arg(path, reason));
}

QByteArray readPictureFile(const QString& path)
{
    // POSIX calls rather than QFile so the message can quote the system's own cause (errno).
    const QByteArray native = QFile::encodeName(path);
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        throw pictureError(path, systemErrorText(errno));

    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        throw pictureError(path, systemErrorText(errno));
    // Opening a directory read-only succeeds, so it has to be turned away here, by the descriptor
    // already held.
    if (!S_ISREG(st.st_mode))
        throw pictureError(path, systemErrorText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));

    QByteArray bytes;
    if (const int e = readAll(fd.get(), bytes, qsizetype(st.st_size)))
        throw pictureError(path, systemErrorText(e));
    return bytes;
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
