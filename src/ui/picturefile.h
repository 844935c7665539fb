// Reading a page image file whole, and the failure message every picture decoder shares.
#pragma once
#include "platform/error.h"

#include <QByteArray>
#include <QString>

namespace vorundel {

// The file's bytes; a missing, unreadable or non-regular file throws pictureError with the system's cause.
QByteArray readPictureFile(const QString& path);

// "Cannot load picture "<path>": <reason>".
Error pictureError(const QString& path, const QString& reason);

} // namespace vorundel
