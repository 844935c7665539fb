// SPDX-License-Identifier: GPL-3.0-or-later
// The eighth of a baseline JPEG from its DC coefficients on several threads, against
// libjpeg-turbo's own decode at 1/8 (tjDecompress2): grey and unshared chroma exactly, 4:2:0
// colour within a PSNR; damaged streams declined wherever libjpeg would warn, fail or differ.
#include "jpegfixtures.h"
#include "picturefixtures.h"

#include "pictures/jpeg.h"
#include "pictures/jpegdcscan.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <turbojpeg.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>

using namespace vorundel;
using vorundel::test::encodeJpeg;
using vorundel::test::JpegEncoding;

namespace {

// 4:2:0 chroma comes from its DC alone, repeated over 2 × 2 pixels, where libjpeg runs a 2×2
// transform of the block: 33-46 dB on the corpus's scans, 27.5-29 on its small photographs.
constexpr double kMinColourPsnr = 27.0;
// A damaged stream that is still valid can carry chroma far from any picture's: 22.6-25 dB seen,
// where a stream decoded out of step would give noise.
constexpr double kMinDamagedColourPsnr = 20.0;
constexpr double kExact = INFINITY;

struct Reference {
    QImage image;
    bool warned = false;
    bool failed = false;
};

Reference libjpegEighth(const QByteArray& jpeg)
{
    Reference ref;
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    int width = 0, height = 0, subsampling = 0, space = 0;
    if (tjDecompressHeader3(tj.get(), bytes, (unsigned long)jpeg.size(), &width, &height, &subsampling, &space) != 0) {
        ref.failed = true;
        return ref;
    }
    const tjscalingfactor eighth { 1, 8 };
    const bool grey = space == TJCS_GRAY;
    ref.image = QImage(
        TJSCALED(width, eighth), TJSCALED(height, eighth), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    const int pixelFormat = grey ? TJPF_GRAY : (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRA : TJPF_ARGB);
    if (tjDecompress2(tj.get(), bytes, (unsigned long)jpeg.size(), ref.image.bits(), ref.image.width(),
            int(ref.image.bytesPerLine()), ref.image.height(), pixelFormat, 0)
        != 0) {
        ref.warned = tjGetErrorCode(tj.get()) == TJERR_WARNING;
        ref.failed = !ref.warned;
    }
    return ref;
}

struct HeaderError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<HeaderError*>(cinfo->err)->jump, 1);
}

bool readHeader(jpeg_decompress_struct* cinfo, HeaderError* err, const QByteArray& jpeg)
{
    cinfo->err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jumpOut;
    err->mgr.emit_message = [](j_common_ptr, int) {};
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(cinfo, TRUE);
    return true;
}

struct Fast {
    DcScan outcome = DcScan::declined;
    QImage image;
};

// The fast path on `lanes` threads of any part size, as small a stream as it is.
Fast fastEighth(const QByteArray& jpeg, int lanes, std::stop_token stop = {})
{
    Fast fast;
    jpeg_decompress_struct cinfo {};
    HeaderError err {};
    if (readHeader(&cinfo, &err, jpeg))
        fast.outcome = decodeDcScan(cinfo, reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(), &fast.image,
            stop, { .threads = lanes, .chunkBytes = 1, .requireParallel = false });
    jpeg_destroy_decompress(&cinfo);
    return fast;
}

double psnr(const QImage& a, const QImage& b)
{
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q) })
                squares += d * d;
        }
    const double mse = squares / (3.0 * a.width() * a.height());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// Exact where no component is sampled 2×2 below another (libjpeg's 2×2 transform differs there).
void expectLikeLibjpeg(const QImage& fast, const QImage& reference, double minPsnr)
{
    ASSERT_EQ(fast.format(), reference.format());
    ASSERT_EQ(fast.size(), reference.size());
    if (minPsnr == kExact)
        EXPECT_TRUE(fast == reference);
    else
        EXPECT_GE(psnr(fast, reference), minPsnr);
}

// A scanned page's look: paper that varies slowly, strokes, grain.
JSAMPLE pageSample(int x, int y, int channel)
{
    const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(channel) * 97u) >> 27;
    const bool stroke = (x / 3 + y / 5) % 11 == 0 || (x * x + y * 3) % 37 == 0;
    const int paper = 200 + int(30 * std::sin(x / 17.0 + channel) * std::cos(y / 23.0));
    return JSAMPLE(std::clamp(int(stroke ? 40 + 20 * channel : paper) + int(grain), 0, 255));
}

QByteArray pageJpeg(int width, int height, int components, int lumaH, int lumaV, int quality = 90, int restart = 0)
{
    return encodeJpeg(width, height, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
        [&](int y, JSAMPLE* row) {
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < components; ++c)
                    row[x * components + c] = pageSample(x, y, c);
        },
        { .quality = quality, .lumaH = lumaH, .lumaV = lumaV, .adjust = [=](jpeg_compress_struct* cinfo) {
             cinfo->restart_interval = unsigned(restart);
         } });
}

struct GeneratedCase {
    const char* name;
    int width, height, components, lumaH, lumaV;
    int restart = 0; // MCUs an interval
};

// Odd sizes leave partial MCUs and blocks that only pad the last MCU of a row or column.
const GeneratedCase kGenerated[] = {
    { "grey_8x8", 8, 8, 1, 1, 1 },
    { "grey_13x17", 13, 17, 1, 1, 1 },
    { "grey_2485x9", 2485, 9, 1, 1, 1 },
    { "grey_sampled2x2_45x33", 45, 33, 1, 2, 2 },
    { "grey_301x207", 301, 207, 1, 1, 1 },
    { "444_33x17", 33, 17, 3, 1, 1 },
    { "422_61x40", 61, 40, 3, 2, 1 },
    { "440_45x50", 45, 50, 3, 1, 2 },
    { "420_16x16", 16, 16, 3, 2, 2 },
    { "420_257x131", 257, 131, 3, 2, 2 },
    { "grey_restart1_45x33", 45, 33, 1, 1, 1, 1 },
    { "422_restart5_61x40", 61, 40, 3, 2, 1, 5 },
    { "420_restart7_257x131", 257, 131, 3, 2, 2, 7 },
};

class PictureDcScanGenerated : public testing::TestWithParam<GeneratedCase> { };

// On one thread and on up to eight, the parts' borders falling at other bits each time: the same
// picture, and libjpeg's.
TEST_P(PictureDcScanGenerated, MatchesLibjpegOnAnyNumberOfThreads)
{
    const GeneratedCase& c = GetParam();
    const QByteArray jpeg = pageJpeg(c.width, c.height, c.components, c.lumaH, c.lumaV, 90, c.restart);
    const Reference ref = libjpegEighth(jpeg);
    ASSERT_FALSE(ref.warned || ref.failed);
    const Fast one = fastEighth(jpeg, 1);
    ASSERT_EQ(one.outcome, DcScan::decoded);
    expectLikeLibjpeg(one.image, ref.image, c.components == 1 || c.lumaH * c.lumaV < 4 ? kExact : kMinColourPsnr);
    for (int lanes = 2; lanes <= 8; ++lanes) {
        const Fast many = fastEighth(jpeg, lanes);
        ASSERT_EQ(many.outcome, DcScan::decoded) << lanes << " threads";
        EXPECT_TRUE(many.image == one.image) << lanes << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureDcScanGenerated, testing::ValuesIn(kGenerated),
    [](const testing::TestParamInfo<GeneratedCase>& info) { return std::string(info.param.name); });

// What libjpeg would read differently goes to libjpeg.
TEST(PictureDcScan, DeclinesWhatIsNotOneBaselineScan)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> make;
    };
    const auto special = [](int components, J_COLOR_SPACE in, std::function<void(jpeg_compress_struct*)> adjust) {
        return [=] {
            return encodeJpeg(40, 24, components, in,
                [=](int y, JSAMPLE* row) {
                    for (int x = 0; x < 40 * components; ++x)
                        row[x] = pageSample(x, y, 0);
                },
                { .adjust = adjust });
        };
    };
    const Case cases[] = {
        { "progressive", special(3, JCS_RGB, [](jpeg_compress_struct* c) { jpeg_simple_progression(c); }) },
        { "arithmetic", special(3, JCS_RGB, [](jpeg_compress_struct* c) { c->arith_code = TRUE; }) },
        { "RGB stored as RGB", special(3, JCS_RGB, [](jpeg_compress_struct* c) { jpeg_set_colorspace(c, JCS_RGB); }) },
        { "CMYK", special(4, JCS_CMYK, [](jpeg_compress_struct*) {}) },
        { "sampling 4x1", special(3, JCS_RGB, [](jpeg_compress_struct* c) { c->comp_info[0].h_samp_factor = 4; }) },
        { "a scan per component",
            special(3, JCS_RGB,
                [](jpeg_compress_struct* c) {
                    static const jpeg_scan_info scans[]
                        = { { 1, { 0 }, 0, 63, 0, 0 }, { 1, { 1 }, 0, 63, 0, 0 }, { 1, { 2 }, 0, 63, 0, 0 } };
                    c->scan_info = scans;
                    c->num_scans = 3;
                }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = c.make();
        EXPECT_EQ(fastEighth(jpeg, 4).outcome, DcScan::declined);
    }
}

// Every byte of the scan flipped in turn, the scan cut short, a marker in its middle: whatever the
// fast path accepts libjpeg decodes without a warning to the same picture; the rest is declined.
TEST(PictureDcScan, DamagedStreamsGoToLibjpegUnlessDecodedAlike)
{
    struct Base {
        const char* name;
        QByteArray jpeg;
        double minPsnr;
    };
    const Base bases[] = {
        { "grey", pageJpeg(90, 70, 1, 1, 1), kExact },
        { "444", pageJpeg(41, 35, 3, 1, 1), kExact },
        { "420", pageJpeg(73, 49, 3, 2, 2), kMinDamagedColourPsnr },
        { "grey with restarts", pageJpeg(70, 50, 1, 1, 1, 90, 3), kExact },
    };
    for (const Base& base : bases) {
        SCOPED_TRACE(base.name);
        const qsizetype sos = base.jpeg.indexOf("\xFF\xDA");
        const qsizetype scan = sos + 2 + (uchar(base.jpeg[sos + 2]) << 8 | uchar(base.jpeg[sos + 3]));
        std::vector<std::pair<std::string, QByteArray>> variants;
        for (qsizetype i = scan; i < base.jpeg.size() - 2; ++i)
            for (const char mask : { '\x01', '\x80' }) {
                QByteArray flipped = base.jpeg;
                flipped[i] = char(flipped[i] ^ mask);
                variants.emplace_back("flip " + std::to_string(i) + "^" + std::to_string(int(uchar(mask))), flipped);
            }
        for (qsizetype cut = scan + 1; cut < base.jpeg.size() - 2; cut += 13) {
            variants.emplace_back("cut at " + std::to_string(cut), base.jpeg.left(cut));
            variants.emplace_back("cut at " + std::to_string(cut) + " + EOI", base.jpeg.left(cut) + "\xFF\xD9");
        }
        const qsizetype middle = (scan + base.jpeg.size()) / 2;
        for (const char* marker : { "\xFF\xD0", "\xFF\xC4", "\xFF\xD9", "\xFF\xFF" }) {
            QByteArray withMarker = base.jpeg;
            withMarker.insert(middle, marker, 2);
            variants.emplace_back(std::string("marker ") + std::to_string(uchar(marker[1])), withMarker);
        }
        int decoded = 0;
        for (const auto& [name, jpeg] : variants) {
            SCOPED_TRACE(name);
            const Fast fast = fastEighth(jpeg, 3);
            if (fast.outcome != DcScan::decoded)
                continue;
            ++decoded;
            const Reference ref = libjpegEighth(jpeg);
            ASSERT_FALSE(ref.warned || ref.failed);
            expectLikeLibjpeg(fast.image, ref.image, base.minPsnr);
        }
        // Flipped bits of a difference or of a coefficient's value keep the stream valid.
        EXPECT_GT(decoded, 0);
        EXPECT_LT(decoded, int(variants.size()));
    }
}

TEST(PictureDcScan, AStopRequestGivesNoPicture)
{
    std::stop_source stop;
    stop.request_stop();
    const Fast fast = fastEighth(pageJpeg(300, 200, 3, 2, 2), 4, stop.get_token());
    EXPECT_EQ(fast.outcome, DcScan::stopped);
}

// A page large enough for the threads, through the reader's own decoding at a small scale: the
// fast path's picture while whole, libjpeg's own once cut short.
TEST(PictureDcScan, ALargePageShownSmallTakesTheFastPathOnlyWhileValid)
{
    const QByteArray jpeg = pageJpeg(2400, 2000, 3, 2, 2, 98);
    jpeg_decompress_struct cinfo {};
    HeaderError err {};
    ASSERT_TRUE(readHeader(&cinfo, &err, jpeg));
    QImage fast;
    const DcScan outcome
        = decodeDcScan(cinfo, reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(), &fast, {}, {});
    jpeg_destroy_decompress(&cinfo);
    ASSERT_GE(jpeg.size(), 2 << 20);
    const auto small = [](QSize) { return 0.1; };
    const QImage shown = decodeJpeg(jpeg, QStringLiteral("large.jpg"), {}, small);
    if (QThread::idealThreadCount() > 1) {
        ASSERT_EQ(outcome, DcScan::decoded);
        EXPECT_TRUE(shown == fast);
    }
    expectLikeLibjpeg(shown, libjpegEighth(jpeg).image, kMinColourPsnr);

    const QByteArray cut = jpeg.left(jpeg.size() * 3 / 5);
    const Reference ref = libjpegEighth(cut);
    ASSERT_TRUE(ref.warned);
    EXPECT_TRUE(decodeJpeg(cut, QStringLiteral("cut.jpg"), {}, small) == ref.image);
}

// Every JPEG of the shared corpus: decoded by the fast path or declined, as its line says.
struct CorpusCase {
    const char* file; // under pictures/jpeg/
    bool decoded;
};

const CorpusCase kCorpus[] = {
    { "194531363df5b73f59c4c0517422f917.jpg", false }, // no scan
    { "32d08f4a5eb10332506ebedbb9bc7257.jpg", false }, // cut short: no end marker
    { "40bb78b1ac031125a6d8466b374962a8.jpg", false }, // libjpeg fails on its header
    { "LinnSequencer.jpg", true }, // 4:4:4
    { "MR4.jpg", false }, // lossless
    { "baiona_cmyk.jpg", false }, // CMYK
    { "baiona_color.jpg", true }, // 4:4:4
    { "congress.jpg", true }, // 4:2:0
    { "derive-huffman-codes-overflow.jpg", false }, // a table libjpeg refuses
    { "empty.jpg", false }, // empty
    { "extraneous-bytes-after-sos.jpg", false }, // bytes libjpeg warns of
    { "graph-paper-ink-only.jpg", true }, // 4:2:0
    { "grayscale_24x16_sampling2x2.jpg", true }, // grey, sampled 2x2
    { "hopper_16bit_qtables.jpg", true }, // 16-bit quantisers
    { "hopper_orientation_6.jpg", true }, // 4:2:0
    { "icc_profile_big.jpg", false }, // progressive
    { "mjpeg.jpg", false }, // Huffman tables left to the decoder
    { "non-interleaved-mcu.jpg", false }, // progressive
    { "notesA1.jpg", true }, // 4:2:0
    { "notesB1.jpg", true }, // 4:2:0
    { "photoshop-200dpi.jpg", true }, // 4:4:4, restarts every 25 MCUs
    { "pil_sample_cmyk.jpg", false }, // CMYK
    { "progressive-missing-dc.jpg", false }, // progressive
    { "progressive3.jpg", false }, // progressive
    { "restarts.jpg", true }, // 4:4:4, restarts every 5 MCUs
    { "rgb.jpg", false }, // RGB
    { "sugarshack_bad_mpo_header.jpg", true }, // 4:2:2
    { "testimgari.jpg", false }, // arithmetic coding
    { "testimggray.jpg", true }, // grey
    { "testimgp.jpg", false }, // progressive
    { "testorig.jpg", true }, // 4:2:0
    { "testorig12.jpg", false }, // 12-bit
    { "truncated_jpeg.jpg", false }, // cut short
    { "ycck.jpg", false }, // YCCK
};

class PictureDcScanCorpus : public testing::TestWithParam<CorpusCase> { };

TEST_P(PictureDcScanCorpus, DecodedLikeLibjpegOrDeclined)
{
    QFile file(QDir(QStringLiteral(VORUNDEL_CORPUS_DIR)).filePath(QStringLiteral("pictures/jpeg/") + GetParam().file));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "not in the corpus: " << file.fileName().toStdString();
    const QByteArray jpeg = file.readAll();
    const Fast fast = fastEighth(jpeg, 5);
    EXPECT_EQ(fast.outcome == DcScan::decoded, GetParam().decoded);
    if (fast.outcome != DcScan::decoded)
        return;
    const Reference ref = libjpegEighth(jpeg);
    ASSERT_FALSE(ref.warned || ref.failed);
    const bool grey = ref.image.format() == QImage::Format_Grayscale8;
    expectLikeLibjpeg(fast.image, ref.image, grey ? kExact : kMinColourPsnr);
    EXPECT_TRUE(fastEighth(jpeg, 1).image == fast.image);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureDcScanCorpus, testing::ValuesIn(kCorpus), [](const testing::TestParamInfo<CorpusCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.rfind('.'));
        for (char& ch : name)
            if (!std::isalnum(uchar(ch)))
                ch = '_';
        return name;
    });

} // namespace
