// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/loader.h"

#include "pictures/bmp.h"
#include "pictures/jpeg.h"
#include "pictures/metafileclient.h"
#include "pictures/picturefile.h"
#include "pictures/qtreader.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringView>

namespace vorundel {

namespace {

using Decoder = QImage (*)(const QByteArray& data, const QString& path, std::stop_token stop);
using ScalingDecoder
    = QImage (*)(const QByteArray& data, const QString& path, std::stop_token stop, const WantedScale& wantedScale);
using FileDecoder = QImage (*)(const QString& path, std::stop_token stop);

struct PictureFormat {
    QStringView extension; // lower case, without the dot
    Decoder decode; // given the file's bytes
    FileDecoder decodeFile = nullptr; // else: reads the file itself
    ScalingDecoder decodeScaled = nullptr; // else: decodes at a smaller scale when asked to
};

QImage decodeJpegNatural(const QByteArray& data, const QString& path, std::stop_token stop)
{
    return decodeJpeg(data, path, stop);
}

// The one place that says which decoder reads which extension.
const PictureFormat kPictureFormats[] = {
    { u"jpg", decodeJpegNatural, nullptr, decodeJpeg },
    { u"jpeg", decodeJpegNatural, nullptr, decodeJpeg },
    { u"bmp", decodeBmp },
    { u"ico",
        [](const QByteArray& data, const QString& path, std::stop_token stop) {
            return decodeWithQtReader(data, "ico", path, stop);
        } },
    // The metafile libraries are not ours to trust: a child draws, reading the file itself, and
    // is killed on a stop request.
    { u"wmf", nullptr,
        [](const QString& path, std::stop_token stop) {
            return decodeMetafileInChild(MetafileKind::wmf, path, stop);
        } },
    { u"emf", nullptr,
        [](const QString& path, std::stop_token stop) {
            return decodeMetafileInChild(MetafileKind::emf, path, stop);
        } },
};

} // namespace

QImage loadPicture(const QString& path, std::stop_token stop)
{
    return loadPicture(path, std::move(stop), WantedScale());
}

QImage loadPicture(const QString& path, std::stop_token stop, const WantedScale& wantedScale)
{
    // The extension as the name spells it: after the last dot of the file name, empty without one.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QString kind = extension.toLower();

    for (const PictureFormat& format : kPictureFormats) {
        if (kind != format.extension)
            continue;
        if (format.decodeFile) {
            QImage image = format.decodeFile(path, stop);
            if (wantedScale && !image.isNull())
                wantedScale(image.size());
            return image;
        }
        const QByteArray data = readPictureFile(path);
        if (stop.stop_requested())
            return {};
        QImage image = format.decodeScaled && wantedScale ? format.decodeScaled(data, path, stop, wantedScale)
                                                          : format.decode(data, path, stop);
        if (wantedScale && !format.decodeScaled && !image.isNull())
            wantedScale(image.size());
        // A picture finished after the stop is no longer wanted either; returning it would let a
        // caller mistake a half-decoded one for the page.
        if (stop.stop_requested())
            return {};
        return image;
    }
    throw Error(QCoreApplication::translate("PictureLoader", "Unknown picture file extension (.%1)").arg(extension));
}

} // namespace vorundel
