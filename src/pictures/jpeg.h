// Decoding a JPEG page image with libjpeg straight into a QImage.
#pragma once
#include <QByteArray>
#include <QImage>

namespace vorundel {

// Greyscale gives Format_Grayscale8, everything else Format_RGB32. Throws Error("JPEG error #n")
// with libjpeg's message code; libjpeg's warnings (a truncated file) do not fail. path only names
// the file in messages.
QImage decodeJpeg(const QByteArray& data, const QString& path);

} // namespace vorundel
