#include "platform/atomicfile.h"

#include "platform/error.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vorundel {

namespace {

QString causeOf(const QSaveFile& file, int savedErrno)
{
    if (savedErrno != 0)
        return systemErrorText(savedErrno);
    return file.errorString();
}

} // namespace

QString writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Only a folder we cannot create files in falls back to writing in place.
    file.setDirectWriteFallback(true);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return causeOf(file, errno);
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        errno = 0;
        const qint64 n = file.write(data, left);
        if (n <= 0) {
            const int e = errno;
            file.cancelWriting();
            return causeOf(file, e);
        }
        data += n;
        left -= n;
    }
    errno = 0;
    if (!file.flush()) {
        const int e = errno;
        file.cancelWriting();
        return causeOf(file, e);
    }
    // commit() renames over the old file; fsync first so a crash cannot leave a stub.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const int e = errno;
        file.cancelWriting();
        return systemErrorText(e);
    }
    errno = 0;
    if (!file.commit())
        return causeOf(file, errno);
    return {};
}

} // namespace vorundel
