#include "pictures/loader.h"

#include "pictures/emf.h"
#include "pictures/jpeg.h"
#include "pictures/picturefile.h"
#include "pictures/qtreader.h"
#include "pictures/wmf.h"
#include "platform/error.h"

#include <QFileInfo>
#include <QStringView>

namespace vorundel {

namespace {

using Decoder = QImage (*)(const QByteArray& data, const QString& path);

struct PictureFormat {
    QStringView extension; // lower case, without the dot
    Decoder decode;
};

// The one place that says which decoder reads which extension.
const PictureFormat kPictureFormats[] = {
    { u"jpg", decodeJpeg },
    { u"jpeg", decodeJpeg },
    { u"bmp", [](const QByteArray& data, const QString& path) { return decodeWithQtReader(data, "bmp", path); } },
    { u"ico", [](const QByteArray& data, const QString& path) { return decodeWithQtReader(data, "ico", path); } },
    { u"wmf", decodeWmf },
    { u"emf", decodeEmf },
};

} // namespace

QImage loadPicture(const QString& path)
{
    // The extension as the name spells it: after the last dot of the file name, empty without one.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QString kind = extension.toLower();

    for (const PictureFormat& format : kPictureFormats)
        if (kind == format.extension)
            return format.decode(readPictureFile(path), path);
    throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

} // namespace vorundel
