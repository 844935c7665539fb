// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/jpeg.h"

#include "pictures/jpegdcscan.h"
#include "pictures/picturefile.h"
#include "platform/error.h"

#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <type_traits>
#include <vector>

#include <jpeglib.h>

namespace vorundel {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return; we jump back to the
// phase that was running. Warnings keep libjpeg's default handling and do not fail the load.
struct JpegError {
    jpeg_error_mgr mgr; // first, so cinfo->err points at the whole struct
    std::jmp_buf jump;
};

[[noreturn]] void exitWithJump(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Everything the jumping phases touch; plain C data, so skipping frames with longjmp is harmless.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegError error;
    bool cmyk;
    bool adobeInverted;
    bool raw; // greyscale decoded by the IDCT straight into the picture's rows
};
static_assert(std::is_trivially_destructible_v<JpegJob>);

// Colour goes straight into RGB32's memory order (0xAARRGGBB in a native 32-bit word); the
// alpha variants are used because libjpeg-turbo leaves the X byte of the "X" spaces undefined,
// while RGB32 requires it to be 0xff.
constexpr J_COLOR_SPACE rgb32ColorSpace = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// The phases below call setjmp themselves and hold only trivially destructible locals, so a
// longjmp out of libjpeg never crosses a C++ object with a destructor.

bool readJpegHeader(JpegJob* job, const unsigned char* data, unsigned long size)
{
    if (setjmp(job->error.jump))
        return false;
    j_decompress_ptr cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// denominator: 1, 2, 4 or 8, libjpeg-turbo's DCT scaling, which decodes that much less.
bool startJpeg(JpegJob* job, unsigned denominator)
{
    if (setjmp(job->error.jump))
        return false;
    j_decompress_ptr cinfo = &job->cinfo;
    cinfo->scale_num = 1;
    cinfo->scale_denom = denominator;
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE: {
        cinfo->out_color_space = JCS_GRAYSCALE;
        // One plain component is its own output: raw data skips libjpeg's copy of every row, as
        // long as a row of whole blocks fits in a Grayscale8 row (a multiple of 4 bytes).
        const jpeg_component_info& c = cinfo->comp_info[0];
        const JDIMENSION bytesPerLine = (cinfo->image_width + 3) & ~JDIMENSION(3);
        job->raw = denominator == 1 && cinfo->num_components == 1 && c.h_samp_factor == 1 && c.v_samp_factor == 1
            && c.width_in_blocks * DCTSIZE <= bytesPerLine;
        cinfo->raw_data_out = job->raw ? TRUE : FALSE;
        break;
    }
    case JCS_CMYK:
    case JCS_YCCK:
        // CMYK rows are four bytes a pixel like RGB32, so they are decoded in place and converted.
        cinfo->out_color_space = JCS_CMYK;
        job->cmyk = true;
        job->adobeInverted = cinfo->saw_Adobe_marker;
        break;
    default: cinfo->out_color_space = rgb32ColorSpace; break;
    }
    jpeg_start_decompress(cinfo);
    return true;
}

inline void cmykRowToRgb32(JSAMPROW row, JDIMENSION width, bool adobeInverted)
{
    // Adobe writes CMYK inverted (255 = no ink); plain CMYK has 255 = full ink.
    const unsigned flip = adobeInverted ? 0 : 255;
    for (JDIMENSION x = 0; x < width; ++x) {
        const JSAMPLE* p = row + 4 * x;
        const unsigned c = p[0] ^ flip, m = p[1] ^ flip, y = p[2] ^ flip, k = p[3] ^ flip;
        const QRgb rgb = qRgb(int(c * k / 255), int(m * k / 255), int(y * k / 255));
        reinterpret_cast<QRgb*>(row)[x] = rgb; // same bytes as the CMYK pixel just read
    }
}

enum class Rows { done, failed, stopped };

Rows readJpegRows(JpegJob* job, uchar* bits, qsizetype bytesPerLine, const std::stop_token* stop)
{
    if (setjmp(job->error.jump))
        return Rows::failed;
    j_decompress_ptr cinfo = &job->cinfo;
    constexpr JDIMENSION kMaxRows = 16;
    while (cinfo->output_scanline < cinfo->output_height) {
        // Checked every batch: an abandoned 600 dpi page must not hold the worker for its rest.
        if (stop->stop_requested())
            return Rows::stopped;
        JSAMPROW rows[kMaxRows];
        const JDIMENSION first = cinfo->output_scanline;
        const JDIMENSION wanted = std::min(kMaxRows, cinfo->output_height - first);
        for (JDIMENSION i = 0; i < wanted; ++i)
            rows[i] = bits + qsizetype(first + i) * bytesPerLine;
        const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, wanted);
        if (job->cmyk)
            for (JDIMENSION i = 0; i < got; ++i)
                cmykRowToRgb32(rows[i], cinfo->output_width, job->adobeInverted);
        if (got == 0)
            return Rows::done; // cannot happen with a memory source; leaves the rest as allocated
    }
    jpeg_finish_decompress(cinfo);
    return Rows::done;
}

// Rows past the picture's end (its height is rarely a multiple of 8) go to spare.
Rows readJpegRawRows(JpegJob* job, uchar* bits, qsizetype bytesPerLine, uchar* spare, const std::stop_token* stop)
{
    if (setjmp(job->error.jump))
        return Rows::failed;
    j_decompress_ptr cinfo = &job->cinfo;
    JDIMENSION batch = 0;
    while (cinfo->output_scanline < cinfo->output_height) {
        if (++batch % 2 == 0 && stop->stop_requested())
            return Rows::stopped;
        JSAMPROW rows[DCTSIZE];
        const JDIMENSION first = cinfo->output_scanline;
        for (JDIMENSION i = 0; i < DCTSIZE; ++i)
            rows[i] = first + i < cinfo->output_height ? bits + qsizetype(first + i) * bytesPerLine : spare;
        JSAMPARRAY planes[1] = { rows };
        if (jpeg_read_raw_data(cinfo, planes, DCTSIZE) == 0)
            return Rows::done; // cannot happen with a memory source
    }
    jpeg_finish_decompress(cinfo);
    return Rows::done;
}

Error jpegError(const JpegJob& job)
{
    return Error(QString::asprintf("JPEG error #%d", job.error.mgr.msg_code));
}

} // namespace

QImage decodeJpeg(const QByteArray& data, const QString& path, std::stop_token stop, const WantedScale& wantedScale)
{
    JpegJob job {};
    job.cinfo.err = jpeg_std_error(&job.error.mgr);
    job.error.mgr.error_exit = exitWithJump;
    struct Destroy {
        JpegJob& job;
        ~Destroy() { jpeg_destroy_decompress(&job.cinfo); } // safe before create: mem is null
    } destroy { job };

    if (!readJpegHeader(
            &job, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size())))
        throw jpegError(job);
    unsigned denominator = 1;
    if (wantedScale) {
        const double scale = wantedScale(QSize(int(job.cinfo.image_width), int(job.cinfo.image_height)));
        while (denominator < 8 && scale <= 1.0 / (denominator * 2))
            denominator *= 2;
    }
    if (denominator == 8) {
        QImage image;
        const DcScan fast
            = decodeDcScan(job.cinfo, reinterpret_cast<const uchar*>(data.constData()), data.size(), &image, stop);
        if (fast == DcScan::decoded)
            return image;
        if (fast == DcScan::stopped)
            return {};
    }
    if (!startJpeg(&job, denominator))
        throw jpegError(job);

    const j_decompress_ptr cinfo = &job.cinfo;
    const QImage::Format format
        = cinfo->out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    QImage image = allocatePicture(path, QSize(int(cinfo->output_width), int(cinfo->output_height)), format);

    Rows rows;
    if (job.raw) {
        std::vector<uchar> spare(std::size_t(cinfo->comp_info[0].width_in_blocks) * DCTSIZE);
        rows = readJpegRawRows(&job, image.bits(), image.bytesPerLine(), spare.data(), &stop);
    } else {
        rows = readJpegRows(&job, image.bits(), image.bytesPerLine(), &stop);
    }
    if (rows == Rows::failed)
        throw jpegError(job);
    if (rows == Rows::stopped)
        return {};
    return image;
}

} // namespace vorundel
