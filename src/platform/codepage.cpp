// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codepage.h"

#include <QChar>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace vorundel {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr const char* kWideCodeset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

bool sameCodeset(const char* a, const char* b)
{
    // "UTF-8", "utf8", "UTF8": compare letters and digits only, ignoring case.
    auto next = [](const char*& p) {
        while (*p && !((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
            ++p;
        const char c = *p;
        if (c)
            ++p;
        return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    };
    for (;;) {
        const char ca = next(a), cb = next(b);
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

bool isUtf8(const char* codeset)
{
    return sameCodeset(codeset, "UTF-8");
}

bool isAscii(const char* codeset)
{
    return sameCodeset(codeset, "ANSI_X3.4-1968") || sameCodeset(codeset, "ASCII") || sameCodeset(codeset, "US-ASCII");
}

class Iconv {
public:
    Iconv(const char* to, const char* from)
        : cd_(::iconv_open(to, from))
    {
    }
    ~Iconv()
    {
        if (ok())
            ::iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

std::u16string decodeAscii(std::string_view bytes, bool& lossy)
{
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? char16_t(b) : kReplacement;
        lossy |= b >= 0x80;
    }
    return out;
}

// Converts all of in with cd into out (sized as a first guess), growing it on E2BIG and ending any
// shift state. At a sequence cd cannot convert, skipBad writes a replacement at out[written]
// (room is made for one unit) and steps in / inLeft past the sequence.
template <typename Out, typename SkipBad>
void runIconv(iconv_t cd, char* in, std::size_t inLeft, Out& out, SkipBad skipBad)
{
    using Unit = typename Out::value_type;
    std::size_t written = 0;
    bool flushing = false; // all input taken; one more call ends a shift state
    for (;;) {
        char* outPtr = reinterpret_cast<char*>(out.data() + written);
        std::size_t outLeft = (out.size() - written) * sizeof(Unit);
        const std::size_t r = flushing ? ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                       : ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int e = errno;
        written = out.size() - outLeft / sizeof(Unit);
        if (r != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            flushing = true;
            continue;
        }
        if (e == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (flushing)
            break;
        if (written == out.size())
            out.resize(out.size() * 2 + 16);
        skipBad(out[written++], in, inLeft);
    }
    out.resize(written);
}

std::u16string decodeIconv(std::string_view bytes, const char* codeset, bool& lossy)
{
    Iconv cd(kWideCodeset, codeset);
    if (!cd.ok()) {
        lossy = true;
        return decodeAscii(bytes, lossy); // unknown character set: only what every code page shares
    }
    // Every code page in use gives at most one UTF-16 unit per byte; E2BIG grows it otherwise.
    std::u16string out(bytes.size() + 8, u'\0');
    runIconv(cd.get(), const_cast<char*>(bytes.data()), bytes.size(), out,
        [&lossy](char16_t& replacement, char*& in, std::size_t& inLeft) {
            lossy = true;
            // EILSEQ, EINVAL (a sequence cut off by the end): the byte becomes U+FFFD, go on after it.
            replacement = kReplacement;
            ++in;
            --inLeft;
        });
    return out;
}

std::string encodeUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (QChar::isHighSurrogate(char16_t(c)) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (QChar::isHighSurrogate(char16_t(c)) || QChar::isLowSurrogate(char16_t(c))) {
            out += '?';
            continue;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string encodeAscii(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
            ++i;
        out += c < 0x80 ? char(c) : '?';
    }
    return out;
}

std::string encodeIconv(std::u16string_view text, const char* codeset)
{
    Iconv cd(codeset, kWideCodeset);
    if (!cd.ok())
        return encodeAscii(text);
    std::string out(text.size() * 2 + 16, '\0');
    const char16_t* const end = text.data() + text.size();
    runIconv(cd.get(), const_cast<char*>(reinterpret_cast<const char*>(text.data())), text.size() * sizeof(char16_t),
        out, [end](char& replacement, char*& in, std::size_t& inLeft) {
            // A character outside the code page, or a lone surrogate: one "?" for the whole character.
            replacement = '?';
            const auto* next = reinterpret_cast<const char16_t*>(in);
            const std::size_t units
                = QChar::isHighSurrogate(*next) && next + 1 < end && QChar::isLowSurrogate(next[1]) ? 2 : 1;
            in += units * sizeof(char16_t);
            inLeft -= units * sizeof(char16_t);
        });
    return out;
}

// The sequence at p (a byte of 0x80 or more, p < end): its length when well-formed, with its
// code point in c; else minus the length of its maximal ill-formed subpart (at least one byte).
int utf8Step(const unsigned char* p, const unsigned char* end, char32_t& c)
{
    const unsigned b0 = *p;
    // Lead byte: how many continuation bytes follow, and the allowed range of the first one.
    int more;
    unsigned lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        more = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        more = 2;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        more = 3;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return -1;
    }
    c = b0 & (0x3F >> more);
    const unsigned char* q = p + 1;
    for (int k = 0; k < more; ++k, ++q) {
        if (q == end || *q < lo || *q > hi)
            return -int(q - p);
        c = (c << 6) | (*q & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return int(q - p);
}

} // namespace

std::size_t wellFormedUtf8Length(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (*p < 0x80)
        return 1;
    char32_t c = 0;
    const int n = utf8Step(p, p + bytes.size(), c);
    return n > 0 ? std::size_t(n) : 0;
}

const char* narrowCodeset()
{
    static const std::string codeset = [] {
        std::setlocale(LC_ALL, "");
        const char* name = ::nl_langinfo(CODESET);
        return std::string(name && *name ? name : "ANSI_X3.4-1968");
    }();
    return codeset.c_str();
}

bool narrowIsUtf8()
{
    static const bool utf8 = isUtf8(narrowCodeset());
    return utf8;
}

std::size_t decodeUtf8(std::string_view bytes, char16_t* out, bool* lossy)
{
    bool bad = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    char16_t* o = out;
    while (p < end) {
        // Runs of ASCII eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull)
                break;
            for (int k = 0; k < 8; ++k)
                o[k] = p[k];
            o += 8;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned b0 = *p;
        if (b0 < 0x80) {
            *o++ = char16_t(b0);
            ++p;
            continue;
        }
        char32_t c = 0;
        const int n = utf8Step(p, end, c);
        if (n < 0) {
            // The valid prefix read so far is one maximal subpart: one U+FFFD for all of it.
            *o++ = kReplacement;
            bad = true;
            p -= n;
            continue;
        }
        const unsigned char* const q = p + n;
        p = q;
        if (c >= 0x10000) {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = char16_t(c);
        }
    }
    if (lossy)
        *lossy = bad;
    return std::size_t(o - out);
}

std::u16string decodeNarrow(std::string_view bytes, const char* codeset, bool* lossy)
{
    bool bad = false;
    std::u16string out;
    if (isUtf8(codeset)) {
        out.resize(bytes.size());
        out.resize(decodeUtf8(bytes, out.data(), &bad));
    } else if (isAscii(codeset)) {
        out = decodeAscii(bytes, bad);
    } else {
        out = decodeIconv(bytes, codeset, bad);
    }
    if (lossy)
        *lossy = bad;
    return out;
}

bool codesetKnown(const char* codeset)
{
    if (isUtf8(codeset) || isAscii(codeset))
        return true;
    const Iconv cd(kWideCodeset, codeset);
    return cd.ok();
}

std::string encodeNarrow(std::u16string_view text, const char* codeset)
{
    if (isUtf8(codeset))
        return encodeUtf8(text);
    if (isAscii(codeset))
        return encodeAscii(text);
    return encodeIconv(text, codeset);
}

std::u16string decodeNarrow(std::string_view bytes)
{
    return decodeNarrow(bytes, narrowCodeset());
}

std::string encodeNarrow(std::u16string_view text)
{
    return encodeNarrow(text, narrowCodeset());
}

} // namespace vorundel
