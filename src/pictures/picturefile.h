// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a page image file whole, and the failure message every picture decoder shares.
#pragma once
#include "platform/error.h"
#include "platform/posixfile.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace vorundel {

// The file opened for reading. A missing, unreadable or non-regular file, or one larger than the
// picture budget (told by its size, before anything is read), throws pictureError.
FileDescriptor openPictureFile(const QString& path);
// The bytes of a file openPictureFile opened; path names it in the message of a failure.
QByteArray readPictureFile(int fd, const QString& path);
// Both: the file's bytes.
QByteArray readPictureFile(const QString& path);

// The longest side QPainter's raster engine draws; metafiles claiming more are refused.
constexpr int kMaxPictureSide = 32767;
// The resolution at which metafiles (WMF, EMF) are drawn: a screen's, as Windows shows them.
constexpr double kMetafilePixelsPerInch = 96.0;

// Pictures held at once stay within this (1 GiB: a 600 dpi A3 colour scan needs 278 MB).
inline constexpr qint64 kPictureMemoryBudget = qint64(1) << 30;

// An empty picture of the size a file claims, within the budget for every decoder, so a few bytes
// that claim a huge page cannot exhaust memory.
QImage allocatePicture(const QString& path, QSize size, QImage::Format format);

// Where a metafile decoder draws a page of the given size and format: an image over memory the
// caller provides (the helper's shared pixels, so they need no copy), or allocatePicture's when
// empty. It throws pictureError when it cannot.
using PictureTarget = std::function<QImage(QSize, QImage::Format)>;

// True when no pixel of a Format_RGB32 picture differs from white: a metafile that drew nothing.
bool isAllWhite(const QImage& image);

// "Cannot load picture "<path>": <reason>".
Error pictureError(const QString& path, const QString& reason);

} // namespace vorundel
