// SPDX-License-Identifier: GPL-3.0-or-later
// The memfd a drawing process draws its picture into and passes to the reader, sealed.
#pragma once
#include "platform/posixfile.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>

namespace vorundel {

// The larger pictures get their pages when they are drawn, so a waiting spare holds little memory.
constexpr qint64 kMostPixelBytesAhead = qint64(64) << 20;

// A spare makes it while it waits, at the size the last picture had: allocating and zeroing those
// pages then costs the picture nothing.
class PixelBuffer {
public:
    PixelBuffer() = default;
    ~PixelBuffer() { unmap(); }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    int fd() const { return fd_.get(); }
    // The memfd made and bytes of it mapped with their pages in; false when it cannot be.
    bool make(qint64 bytes);
    // The memfd, sized for the picture and mapped, as the image the decoder draws into: the pixels
    // are written once, where the reader maps them. The buffer made ahead is used as it is when
    // the picture fits in it. A second image asked for is one of its own, copied in by finish.
    QImage imageFor(const QString& path, QSize size, QImage::Format format);
    // image's pixels in the memfd (copied there when the decoder drew elsewhere), unmapped and
    // sealed, ready to be passed; false when they cannot be.
    bool finish(QImage& image);

private:
    void unmap();

    FileDescriptor fd_;
    uchar* map_ = nullptr; // shared and writable, mapped_ bytes; null once unmapped
    std::size_t mapped_ = 0;
    const uchar* handedOut_ = nullptr; // the pixels of the image the decoder was given
};

} // namespace vorundel
