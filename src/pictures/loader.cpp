#include "pictures/loader.h"

#include "platform/error.h"
#include "pictures/picturefile.h"
#include "pictures/emf.h"
#include "pictures/jpeg.h"
#include "pictures/qtreader.h"
#include "pictures/wmf.h"

#include <QFileInfo>

namespace vorundel {

QImage loadPicture(const QString& path)
{
    // The extension as the name spells it: after the last dot of the file name, empty without one.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QString kind = extension.toLower();

    enum class Decoder { jpeg, bmp, ico, wmf, emf };
    Decoder decoder;
    if (kind == u"jpg" || kind == u"jpeg")
        decoder = Decoder::jpeg;
    else if (kind == u"bmp")
        decoder = Decoder::bmp;
    else if (kind == u"ico")
        decoder = Decoder::ico;
    else if (kind == u"wmf")
        decoder = Decoder::wmf;
    else if (kind == u"emf")
        decoder = Decoder::emf;
    else
        throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    const QByteArray data = readPictureFile(path);
    switch (decoder) {
    case Decoder::jpeg: return decodeJpeg(data, path);
    case Decoder::bmp: return decodeWithQtReader(data, "bmp", path);
    case Decoder::ico: return decodeWithQtReader(data, "ico", path);
    case Decoder::wmf: return decodeWmf(data, path);
    case Decoder::emf: return decodeEmf(data, path);
    }
    Q_UNREACHABLE();
}

} // namespace vorundel
