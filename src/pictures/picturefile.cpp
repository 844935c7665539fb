#include "pictures/picturefile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorundel {

Error pictureError(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot load picture \"%1\": %2").arg(path, reason));
}

QByteArray readPictureFile(const QString& path)
{
    // POSIX calls rather than QFile so the message can quote the system's own cause (errno).
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw pictureError(path, systemErrorText(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer { fd };

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw pictureError(path, systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        throw pictureError(path, systemErrorText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));

    QByteArray bytes;
    // One spare byte so the read that meets the end needs no second allocation.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(filled + 65536); // the file grew since fstat
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw pictureError(path, systemErrorText(errno));
        }
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

QImage allocatePicture(const QString& path, QSize size, QImage::Format format)
{
    constexpr qint64 kBudget = qint64(1) << 30;
    const qint64 bytes = qint64(size.width()) * size.height() * (QImage::toPixelFormat(format).bitsPerPixel() / 8);
    QImage image;
    if (size.width() > 0 && size.height() > 0 && bytes <= kBudget)
        image = QImage(size, format);
    if (image.isNull())
        throw pictureError(path, QStringLiteral("%1 × %2 pixels do not fit in memory").arg(size.width()).arg(size.height()));
    return image;
}

} // namespace vorundel
