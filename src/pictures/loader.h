// Loading a page image file at natural size, with the decoder chosen by the file's extension.
#pragma once
#include <QImage>
#include <QString>

namespace vorundel {

// jpg/jpeg, bmp, ico, wmf and emf, in any letter case. Throws Error with the user-facing message
// on an unknown extension, an unreadable file or an invalid picture; has no other effect.
QImage loadPicture(const QString& path);

} // namespace vorundel
