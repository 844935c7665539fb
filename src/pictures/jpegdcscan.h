// SPDX-License-Identifier: GPL-3.0-or-later
// The 1/8 picture of a baseline JPEG from its DC coefficients, entropy-decoded on several threads.
#pragma once
#include <QImage>

#include <cstdio>
#include <stop_token>

#include <jpeglib.h>

namespace vorundel {

struct DcScanOptions {
    int threads = 0; // 0: the hardware's, at most 8
    qsizetype chunkBytes = qsizetype(1) << 20; // the least entropy data one thread is given
    bool requireParallel = true; // declines a scan that would not be split in two at least
};

enum class DcScan { decoded, declined, stopped };

// cinfo has just read the header of data (jpeg_read_header) and is left as it is. A grey or YCbCr
// baseline picture with one scan, restarts or none, and sampling factors of 1 or 2 comes out of
// its DC coefficients at libjpeg's 1/8 size and format: grey exactly as libjpeg gives it, colour
// too but where a component is sampled 2×2 below another, whose DC is repeated where libjpeg's
// 2×2 transform would add detail. Everything else, and every stream that is not exactly valid to
// its end (where libjpeg would warn, guess or fail), is declined so the caller decodes it with
// libjpeg.
DcScan decodeDcScan(const jpeg_decompress_struct& cinfo, const uchar* data, qsizetype size, QImage* image,
    std::stop_token stop = {}, const DcScanOptions& options = {});

} // namespace vorundel
