// SPDX-License-Identifier: GPL-3.0-or-later
#include "datagen.h"

#include "rng.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace benchdata {

using demo::Rng;

namespace {

// Characters of the notes' titles, without 之 and 龍 so that the query texts occur only where
// they are put on purpose.
constexpr char16_t kVocabulary[] = u"大智度論釋初品中摩訶般若波羅蜜經序如是我聞一時佛住王舍城耆闍崛山"
                                   u"與共比丘僧分千人俱皆阿羅漢諸漏已盡無復煩惱得自在心善解脫慧"
                                   u"問曰何以故答說法義空相因緣生滅不可得名色受想行識界入處眼耳鼻舌身意"
                                   u"三昧菩提薩埵聲聞辟支乘道果報業力信進念定根覺支正見思惟語命精方便"
                                   u"十八不共六神通四無量慈悲喜捨布施持戒忍辱禪那世間出者有為法相應"
                                   u"故此中略說其餘廣明義第二卷三四五六七八九百千萬劫國土眾生";

// Sixteen chars hold the longest 32-bit value, a sign and ten digits plus the terminator; the
// append widens each ASCII digit to one UTF-16 unit.
void putNumber(std::u16string& out, int v)
{
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", v);
    out.append(buf, buf + n);
}

} // namespace

// Every choice is drawn from the one generator in line order, so adding, dropping or moving a draw
// changes all the text after it. Zero lines give just the byte order mark; a negative count would
// become a huge reserve.
std::u16string makeOutline(int lines, std::uint64_t seed)
{
    Rng rng(seed);
    // Less one for the terminating null, which must not be drawn as a character.
    constexpr std::size_t kVocabularySize = sizeof kVocabulary / sizeof kVocabulary[0] - 1;
    std::u16string out;
    out.reserve(std::size_t(lines) * 52);
    out.push_back(u'\uFEFF');
    int level = 0, page = 1, notesOnPage = 0;
    for (int i = 0; i < lines; ++i) {
        // The first line stays at level 0 and a line goes at most one deeper than the one before,
        // so no level lacks a parent. At level 4 a draw of 10 fails the first test and passes the
        // second, falling to level 0–3.
        if (i > 0) {
            const int r = rng.between(0, 99);
            if (r < 25 && level < 4)
                ++level;
            else if (r < 50 && level > 0)
                level = rng.between(0, level - 1);
        }
        out.append(std::size_t(level), u'\t');
        const bool heading = rng.chance(0.05);
        const int length = rng.between(10, 40);
        // -1 matches no k and so leaves the insertion out. If both positions coincide, the common
        // character wins and the rare phrase is not placed.
        const int common = rng.chance(0.8) ? rng.between(0, length - 1) : -1;
        const int rare = rng.between(0, 1999) == 0 ? rng.between(0, length - 1) : -1;
        for (int k = 0; k < length; ++k) {
            if (k == common)
                out.append(kCommonCharacter);
            else if (k == rare)
                out.append(kRarePhrase);
            else
                out.push_back(kVocabulary[rng.between(0, int(kVocabularySize) - 1)]);
        }
        if (rng.between(0, 4) == 0) {
            out.append(u"（大正25，");
            putNumber(out, rng.between(57, 756));
            out.push_back(char16_t(u'a' + rng.between(0, 2)));
            out.append(u"）");
        }
        if (!heading) {
            // The limit is drawn afresh for each note. The note that exceeds it already goes on
            // the new page but is not counted there, so the first page takes 3 to 9 notes and
            // later full ones 4 to 10.
            if (++notesOnPage > rng.between(3, 9)) {
                ++page;
                notesOnPage = 0;
            }
            char name[32];
            // Page 9999 is A9999.jpg, 10000 is B0000.jpg and 12345 is B2345.jpg.
            const int n = std::snprintf(name, sizeof name, "%c%04d.jpg", 'A' + (page / 10000) % 10, page % 10000);
            out.push_back(u'=');
            out.append(name, name + n);
            if (!rng.chance(0.05)) {
                out.push_back(u'|');
                putNumber(out, rng.between(100, 2400));
                out.push_back(u'|');
                putNumber(out, rng.between(100, 3400));
                out.push_back(u'|');
            }
        }
        out.append(u"\r\n");
    }
    return out;
}

std::string makeScan(bool colour, std::uint64_t seed, ScanSize sheet)
{
    const int width = sheet.width, height = sheet.height;
    const int k = sheet.scale;
    const float kf = float(k);
    const int channels = colour ? 3 : 1;
    std::vector<unsigned char> pixels(std::size_t(width) * height * channels);
    Rng rng(seed);

    // Paper: a slow unevenness of the sheet plus grain.
    std::vector<float> rowShade(height), colShade(width);
    // Multiplying the wavelengths by the scale gives row 620 at scale 2 the shade of row 310 at
    // scale 1.
    for (int y = 0; y < height; ++y)
        rowShade[y] = 6.0f * std::sin(y / (310.0f * kf)) + 3.0f * std::sin(y / (47.0f * kf));
    for (int x = 0; x < width; ++x)
        colShade[x] = 5.0f * std::sin(x / (270.0f * kf) + 1.3f);
    static constexpr int kPaper[3] = { 236, 230, 214 };
    // The xorshift steps below would stay at zero forever from a zero state, hence the forced low
    // bit.
    std::uint32_t grain = std::uint32_t(rng.next()) | 1u;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels.data() + std::size_t(y) * width * channels;
        for (int x = 0; x < width; ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            // From -6 to 6, drawn once per pixel and shared by its channels, so the grain varies
            // brightness rather than tint.
            const int noise = int(grain % 13) - 6;
            const int shade = int(rowShade[y] + colShade[x]);
            for (int c = 0; c < channels; ++c) {
                const int base = colour ? kPaper[c] : 232;
                row[x * channels + c] = (unsigned char)std::clamp(base + shade + noise, 0, 255);
            }
        }
    }

    // Hand-written lines: random walks of a 3-pixel pen along ruled rows, in dark blue ink.
    static constexpr int kInk[3] = { 40, 52, 120 };
    const int pen = 3 * k;
    // The bound keeps the lowest pen position, 60 * k below the line, inside the sheet. At A4 the
    // rows run from 200 to 3240.
    for (int line = 200 * k; line + 60 * k < height - 200 * k; line += 95 * k) {
        int x = rng.between(180, 300) * k;
        const int end = width - rng.between(180, 600) * k;
        while (x < end) {
            int px = x, py = line + rng.between(0, 40) * k;
            const int strokes = rng.between(6, 14);
            for (int s = 0; s < strokes; ++s) {
                const int dx = rng.between(-2, 3) * k, dy = rng.between(-3, 3) * k;
                // A step moves at most 3 * k, the pen's width, so successive squares touch and the
                // stroke has no gaps.
                for (int step = 0; step < 12; ++step) {
                    px = std::clamp(px + dx, 0, width - pen);
                    py = std::clamp(py + dy, line - 10 * k, line + 60 * k);
                    for (int oy = 0; oy < pen; ++oy)
                        for (int ox = 0; ox < pen; ++ox) {
                            unsigned char* p = pixels.data() + (std::size_t(py + oy) * width + px + ox) * channels;
                            for (int c = 0; c < channels; ++c)
                                p[c] = (unsigned char)(colour ? kInk[c] : 58);
                        }
                }
            }
            x += rng.between(40, 70) * k;
        }
    }

    tjhandle tj = tjInitCompress();
    if (!tj)
        throw std::runtime_error("tjInitCompress failed");
    // A null buffer makes the library allocate the output itself, which is why tjFree releases it
    // after the copy.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, pixels.data(), width, 0, height, colour ? TJPF_RGB : TJPF_GRAY, &jpeg, &size,
        colour ? TJSAMP_420 : TJSAMP_GRAY, 85, 0);
    tjDestroy(tj);
    if (rc != 0)
        throw std::runtime_error("tjCompress2 failed");
    std::string bytes(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return bytes;
}

void writeFile(const std::string& path, const void* data, std::size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The deleter is skipped for a null pointer, so a failed open reaches the check below without
    // fclose. With size 0, fwrite returns 0, which matches, and an empty file is left.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f || std::fwrite(data, 1, size, f.get()) != size)
        throw std::runtime_error("cannot write " + path);
}

} // namespace benchdata
