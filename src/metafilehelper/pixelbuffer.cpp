// SPDX-License-Identifier: GPL-3.0-or-later
#include "metafilehelper/pixelbuffer.h"

#include "pictures/picturefile.h"
#include "platform/sharedmemory.h"

namespace vorundel {

// Can run more than once for one mapping (image cleanup, then finish or the destructor), so both
// fields are reset; fd_ stays open.
void PixelBuffer::unmap()
{
    unmapMemory(map_, mapped_);
    map_ = nullptr;
    mapped_ = 0;
}

// When only the mapping fails, fd_ is still open: runSpare ignores the result of make(0) and needs
// just the descriptor.
bool PixelBuffer::make(qint64 bytes)
{
    unmap();
    if (!fd_.isOpen())
        fd_ = createMemoryFile("vorundel-metafile");
    if (!fd_.isOpen() || truncateFile(fd_.get(), bytes) != 0)
        return false;
    map_ = static_cast<uchar*>(mapMemory(fd_.get(), std::size_t(bytes), Mapping::shared));
    mapped_ = map_ ? std::size_t(bytes) : 0;
    return map_ != nullptr;
}

QImage PixelBuffer::imageFor(const QString& path, QSize size, QImage::Format format)
{
    const qint64 bytesPerLine = qint64(size.width()) * 4;
    const qint64 bytes = bytesPerLine * size.height();
    const auto tooLarge = [&] {
        return pictureError(
            path, QStringLiteral("%1 × %2 pixels do not fit in memory").arg(size.width()).arg(size.height()));
    };
    // The line length above holds for 32-bit formats only: 1000 × 500 pixels give 4000 bytes a
    // line, 2,000,000 in all.
    if (size.isEmpty() || bytes > kPictureMemoryBudget || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        throw tooLarge();
    if (handedOut_) {
        QImage image(size, format);
        if (image.isNull())
            throw tooLarge();
        return image;
    }
    if (map_ && bytes <= qint64(mapped_)) {
        // Only the file shrinks; the mapping keeps its length, and touching pages wholly past the
        // new end raises SIGBUS.
        if (truncateFile(fd_.get(), bytes) != 0)
            throw tooLarge();
    } else if (!make(bytes)) {
        throw tooLarge();
    }
    handedOut_ = map_;
    // QImage does not copy this memory, so the buffer must outlive the image and its copies.
    return QImage(
        map_, size.width(), size.height(), qsizetype(bytesPerLine), format,
        [](void* info) { static_cast<PixelBuffer*>(info)->unmap(); }, this);
}

bool PixelBuffer::finish(QImage& image)
{
    // A different address means a second image, or pixels that were detached or converted into
    // other memory.
    if (!handedOut_ || image.constBits() != handedOut_) {
        unmap();
        if (!fd_.isOpen())
            fd_ = createMemoryFile("vorundel-metafile");
        if (!fd_.isOpen() || truncateFile(fd_.get(), 0) != 0
            || writeAll(fd_.get(), reinterpret_cast<const char*>(image.constBits()), std::size_t(image.sizeInBytes()))
                != 0)
            return false;
    }
    image = QImage(); // unmapped, so the pixels can be sealed
    // A copy still held elsewhere delays the cleanup, and a shared writable mapping blocks a write
    // seal.
    unmap();
    // Sealed, the pixels can change no more: the reader takes them without waiting for this
    // process to end.
    return sealMemoryFile(fd_.get());
}

} // namespace vorundel
