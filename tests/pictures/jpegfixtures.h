// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG files made in the test with libjpeg, row by row, at a chosen quality and sampling.
#pragma once
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace vorundel::test {

struct JpegEncoding {
    bool adobeMarker = true;
    int quality = 95;
    int lumaH = 0, lumaV = 0; // sampling of the first component; 0 keeps libjpeg's default
    std::function<void(jpeg_compress_struct*)> adjust = {}; // anything else, before compressing
};

// Compresses width × height pixels of `components` bytes each, every row made by fillRow.
inline QByteArray encodeJpeg(int width, int height, int components, J_COLOR_SPACE space,
    const std::function<void(int y, JSAMPLE* row)>& fillRow, const JpegEncoding& encoding = {})
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, encoding.quality, TRUE);
    cinfo.write_Adobe_marker = encoding.adobeMarker ? TRUE : FALSE;
    if (encoding.lumaH) {
        cinfo.comp_info[0].h_samp_factor = encoding.lumaH;
        cinfo.comp_info[0].v_samp_factor = encoding.lumaV;
    }
    if (encoding.adjust)
        encoding.adjust(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width * components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(int(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

} // namespace vorundel::test
