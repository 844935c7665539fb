// SPDX-License-Identifier: GPL-3.0-or-later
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

using Decoder = QImage (*)(const QByteArray& data, const QString& path, std::stop_token stop);

struct PictureFormat {
    QStringView extension; // lower case, without the dot
    Decoder decode;
};

// The one place that says which decoder reads which extension.
const PictureFormat kPictureFormats[] = {
    { u"jpg", decodeJpeg },
    { u"jpeg", decodeJpeg },
    { u"bmp",
        [](const QByteArray& data, const QString& path, std::stop_token stop) {
            return decodeWithQtReader(data, "bmp", path, stop);
        } },
    { u"ico",
        [](const QByteArray& data, const QString& path, std::stop_token stop) {
            return decodeWithQtReader(data, "ico", path, stop);
        } },
    // Metafiles draw in one call: they are stopped only before and after it.
    { u"wmf", [](const QByteArray& data, const QString& path, std::stop_token) { return decodeWmf(data, path); } },
    { u"emf", [](const QByteArray& data, const QString& path, std::stop_token) { return decodeEmf(data, path); } },
};

} // namespace

QImage loadPicture(const QString& path, std::stop_token stop)
{
    // The extension as the name spells it: after the last dot of the file name, empty without one.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QString kind = extension.toLower();

    for (const PictureFormat& format : kPictureFormats) {
        if (kind != format.extension)
            continue;
        const QByteArray data = readPictureFile(path);
        if (stop.stop_requested())
            return {};
        QImage image = format.decode(data, path, stop);
        // A picture finished after the stop is no longer wanted either; returning it would let a
        // caller mistake a half-decoded one for the page.
        if (stop.stop_requested())
            return {};
        return image;
    }
    throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

} // namespace vorundel
