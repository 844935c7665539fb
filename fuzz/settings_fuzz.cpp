// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the settings file: read the reader's keys, then write one into a copy of it.
#include "platform/error.h"
#include "scratch.h"
#include "settings/inifile.h"

using namespace vorundel;
using vorundel::fuzz::scratchPath;

namespace {

struct Snapshot {
    QString imgfolder, chm;
    int panel2 = 0;
    bool admin = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot readKeys(const IniFile& ini)
{
    Snapshot s;
    s.imgfolder = ini.ReadString(QStringLiteral("system"), QStringLiteral("imgfolder"), QStringLiteral("img\\"));
    s.chm = ini.ReadString(QStringLiteral("taisho"), QStringLiteral("chm"), QStringLiteral("T25n1509.chm"));
    s.panel2 = ini.ReadInteger(QStringLiteral("window"), QStringLiteral("panel2.height"), 150);
    s.admin = ini.ReadBool(QStringLiteral("system"), QStringLiteral("admin"), false);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString original = scratchPath("zemorin100.ini");
    static const QString copy = scratchPath("copy.ini");
    fuzz::writeScratch(original, data, size);
    fuzz::writeScratch(copy, data, size);

    const IniFile ini(original);
    const Snapshot before = readKeys(ini);
    FUZZ_CHECK(before.imgfolder.size() <= 2047 && before.chm.size() <= 2047);
    (void)ini.ReadInteger(QStringLiteral("window"), QStringLiteral("Form1.left"), -1);

    // A write lands in place: the key reads back as written and no other key changes.
    IniFile out(copy);
    const int value = size > 0 ? static_cast<int>(static_cast<unsigned>(data[0]) * 0x01010101u) : -7;
    try {
        out.WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), value);
    } catch (const Error&) {
        FUZZ_CHECK(!"a settings file in a writable folder must accept a write");
    }
    FUZZ_CHECK(out.ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), value + 1) == value);
    FUZZ_CHECK(readKeys(out) == before);
    return 0;
}
