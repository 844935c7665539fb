// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the fuzzer found harmful, kept so that they stay harmless.
#include "picturefixtures.h"
#include "support/childprocess.h"

#include "pictures/loader.h"
#include "platform/error.h"

#include <QFile>
#include <QImage>

#include <fstream>
#include <sys/resource.h>

using namespace vorundel;
using vorundel::test::LittleEndianBytes;
using vorundel::test::TempFolder;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// A placeable WMF of 1440 x 720 twips holding one rectangle; its header's largest-record field
// (in 16-bit words) is set to maxRecord.
QByteArray wmfClaimingLargestRecord(quint32 maxRecord)
{
    LittleEndianBytes out;
    out.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(1440).i16(720).u16(1440).u32(0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= qFromLittleEndian<quint16>(out.data().constData() + i);
    out.u16(sum);
    const qsizetype header = out.size();
    out.u16(1).u16(9).u16(0x0300).u32(0).u16(0).u32(maxRecord).u16(0);
    out.u32(5).u16(0x020C).u16(720).u16(1440); // SETWINDOWEXT
    out.u32(7).u16(0x041B).u16(600).u16(1200).u16(100).u16(100); // RECTANGLE
    out.u32(3).u16(0); // EOF
    out.setU32(header + 6, quint32((out.size() - header) / 2));
    return out.data();
}

// Bytes of address space the process holds now.
rlim_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

} // namespace

// libwmf sized its record buffer from the header alone: a 90-byte file claiming a 3 GB record
// asked for 3 GB before reading anything.
TEST(PictureRegression, WmfHeaderClaimingAHugeRecordNeedsNoHugeBuffer)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "ASan reserves terabytes of address space, so no address-space limit can be set";
    TempFolder folder;
    const QImage honest = loadPicture(folder.write(QStringLiteral("honest.wmf"), wmfClaimingLargestRecord(7)));
    ASSERT_FALSE(honest.isNull());
    const QString lying = folder.write(QStringLiteral("lying.wmf"), wmfClaimingLargestRecord(0x64000007));

    EXPECT_IN_CHILD([&]() -> std::string {
        // A gigabyte more than now: plenty for this picture, too little for the claimed record.
        const rlim_t limit = addressSpaceInUse() + (rlim_t(1) << 30);
        const rlimit rl { limit, limit };
        if (::setrlimit(RLIMIT_AS, &rl) != 0)
            return "SKIP: cannot limit the address space";
        try {
            if (loadPicture(lying) != honest)
                return "the picture differs from the one with an honest header";
        } catch (const Error& e) {
            return "not loaded: " + e.message().toStdString();
        }
        return {};
    });
}

// A few hundred bytes of JPEG claiming 60000 × 60000 pixels made the loader allocate and fill
// gigabytes before the data ran out; now the claim is refused up front.
TEST(PictureRegression, JpegClaimingAHugePageIsRefused)
{
    TempFolder folder;
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString path = folder.path(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(small.save(path, "JPG"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // SOF0: marker, length (2), precision (1), height (2), width (2).
    for (int i : { 5, 7 }) {
        bytes[sof + i] = char(0xEA);
        bytes[sof + i + 1] = char(0x60);
    }
    f.seek(0);
    f.write(bytes);
    f.close();
    try {
        loadPicture(path);
        FAIL() << "a 60000 x 60000 claim was decoded";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("60000 × 60000 pixels do not fit in memory")))
            << e.message().toStdString();
    }
}
