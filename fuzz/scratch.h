// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch files for the fuzz targets: the code under test reads real files, so each input is
// written to a private folder on /dev/shm (memory, not disk) that is removed when the fuzzer exits.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace vorundel::fuzz {

inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::string templ = "/dev/shm/vorundel-fuzz-XXXXXX";
        if (!::mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string removeAtExit;
        removeAtExit = "rm -rf '" + templ + "'";
        std::atexit([] { (void)std::system(removeAtExit.c_str()); });
        return templ;
    }();
    return folder;
}

inline QString scratchPath(const char* name)
{
    return QString::fromStdString(scratchFolder() + "/" + name);
}

inline void writeScratch(const QString& path, const void* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror("writing a scratch file");
        std::abort();
    }
}

inline QByteArray readScratch(const QString& path)
{
    QByteArray out;
    if (std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, static_cast<qsizetype>(n));
        std::fclose(f);
    }
    return out;
}

// A broken invariant is a finding: print why and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond);                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// Fuzz input bytes read as UTF-16 code units (an odd last byte is dropped).
inline std::u16string utf16Units(const std::uint8_t* data, std::size_t size)
{
    std::u16string s(size / 2, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return s;
}

} // namespace vorundel::fuzz
