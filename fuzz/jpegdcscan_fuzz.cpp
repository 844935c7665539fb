// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a JPEG through the eighth decoded from DC coefficients, on 1 to 8 threads with parts
// as small as a byte, so that the parts' borders fall anywhere. The first byte picks the threads,
// the rest is the file. Whatever the fast path decodes, libjpeg must decode at 1/8 without a
// warning past the header, to the same pixels where no component is sampled 2×2 below another;
// one thread must give what several give.
#include "pictures/jpegdcscan.h"
#include "scratch.h"

#include <QImage>

#include <csetjmp>
#include <cstdint>
#include <vector>

using namespace vorundel;

namespace {

struct Jump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Jump*>(cinfo->err)->jump, 1);
}

void quiet(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++cinfo->err->num_warnings;
}

void startDecompress(jpeg_decompress_struct* cinfo, Jump* err, const std::uint8_t* data, std::size_t size)
{
    cinfo->err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jumpOut;
    err->mgr.emit_message = quiet;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, (unsigned long)size);
}

bool readHeader(jpeg_decompress_struct* cinfo, Jump* err, const std::uint8_t* data, std::size_t size)
{
    if (setjmp(err->jump))
        return false;
    startDecompress(cinfo, err, data, size);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// libjpeg's own 1/8 into pixels, in the fast path's format; false on an error. The warnings of
// the header, which both paths read with libjpeg, go to *headerWarnings.
bool libjpegEighth(jpeg_decompress_struct* cinfo, Jump* err, const std::uint8_t* data, std::size_t size,
    std::vector<std::uint8_t>* pixels, std::size_t* rowBytes, long* headerWarnings)
{
    if (setjmp(err->jump))
        return false;
    startDecompress(cinfo, err, data, size);
    jpeg_read_header(cinfo, TRUE);
    *headerWarnings = cinfo->err->num_warnings;
    cinfo->scale_num = 1;
    cinfo->scale_denom = 8;
    cinfo->out_color_space = cinfo->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    *rowBytes = std::size_t(cinfo->output_width) * std::size_t(cinfo->output_components);
    pixels->resize(*rowBytes * cinfo->output_height);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = pixels->data() + *rowBytes * cinfo->output_scanline;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

DcScan fast(const std::uint8_t* data, std::size_t size, int threads, QImage* image, bool* exact)
{
    jpeg_decompress_struct cinfo {};
    Jump err {};
    DcScan outcome = DcScan::declined;
    if (readHeader(&cinfo, &err, data, size)) {
        outcome = decodeDcScan(
            cinfo, data, qsizetype(size), image, {}, { .threads = threads, .chunkBytes = 1, .requireParallel = false });
        // libjpeg decodes a component at half the maximum sampling both ways with its 2×2
        // transform, where the fast path repeats the DC.
        for (int c = 0; c < cinfo.num_components && cinfo.num_components > 1; ++c)
            if (cinfo.comp_info[c].h_samp_factor * 2 == cinfo.max_h_samp_factor
                && cinfo.comp_info[c].v_samp_factor * 2 == cinfo.max_v_samp_factor)
                *exact = false;
    }
    jpeg_destroy_decompress(&cinfo);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int threads = 1 + data[0] % 8;
    ++data;
    --size;
    QImage image;
    bool exact = true;
    if (fast(data, size, threads, &image, &exact) != DcScan::decoded)
        return 0;
    FUZZ_CHECK(!image.isNull());

    QImage single;
    bool unused = true;
    FUZZ_CHECK(fast(data, size, 1, &single, &unused) == DcScan::decoded);
    FUZZ_CHECK(single == image);

    jpeg_decompress_struct cinfo {};
    Jump err {};
    std::vector<std::uint8_t> pixels;
    std::size_t rowBytes = 0;
    long headerWarnings = 0;
    const bool decoded = libjpegEighth(&cinfo, &err, data, size, &pixels, &rowBytes, &headerWarnings);
    const long warnings = err.mgr.num_warnings - headerWarnings;
    jpeg_destroy_decompress(&cinfo);
    FUZZ_CHECK(decoded && warnings == 0);
    FUZZ_CHECK(rowBytes == std::size_t(image.width()) * std::size_t(image.depth() / 8));
    FUZZ_CHECK(pixels.size() == rowBytes * std::size_t(image.height()));
    if (exact)
        for (int y = 0; y < image.height(); ++y)
            FUZZ_CHECK(std::memcmp(image.constScanLine(y), pixels.data() + rowBytes * std::size_t(y), rowBytes) == 0);
    return 0;
}
