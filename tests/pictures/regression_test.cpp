// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the fuzzer found harmful, kept so that they stay harmless.
#include "metafilebytes.h"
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

// A few hundred bytes of JPEG claiming 60000 × 60000 pixels would have the loader allocate and
// fill gigabytes before the data runs out: the claim is refused up front.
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

namespace {

// A formula's window squeezed to 2 units across its 222-pixel frame asked for text widened some
// hundredfold; Qt cached such glyphs at sizes it could not allocate and then read a null bitmap.
TEST(PictureRegression, WmfTextInAWindowTwoUnitsWideIsDrawn)
{
    using namespace vorundel::test;
    LittleEndianBytes records;
    wmfRecord(records, 0x020B, { 0, 0 }); // SETWINDOWORG
    wmfRecord(records, 0x020C, { 720, 2 }); // SETWINDOWEXT: 2 units across, 720 down
    records.u32(3 + 9 + 16).u16(0x02FB).i16(-600).i16(0).i16(0).i16(0).i16(400); // CREATEFONTINDIRECT
    records.bytes(QByteArray("\0\0\0\0\0\0\0\0", 8)).bytes(QByteArray("Times").leftJustified(32, '\0'));
    records.u32(3 + 1 + 1 + 2).u16(0x0521).u16(1).bytes(QByteArray("(\0", 2)).u16(600).u16(1); // TEXTOUT "("
    TempFolder folder;
    const QImage image = loadPicture(folder.write("squeezed.wmf", wmfPlaceable({ 222, 41 }, 96, 1, records.data())));
    EXPECT_EQ(image.size(), QSize(222, 41));
}

// libemf2svg reads the header's description where the header says, without a bound: a count
// running past the file read past the buffer (AddressSanitizer). The description is not drawn.
TEST(PictureRegression, EmfDescriptionPastTheFileIsNotRead)
{
    using namespace vorundel::test;
    LittleEndianBytes records;
    records.u32(39).u32(24).u32(1).u32(0).u32(colorRef(blue)).u32(0); // EMR_CREATEBRUSHINDIRECT
    records.u32(37).u32(12).u32(1); // EMR_SELECTOBJECT
    records.u32(43).u32(24).i32(0).i32(0).i32(99).i32(49); // EMR_RECTANGLE
    QByteArray bytes = emfFile(QRect(0, 0, 99, 49), QRect(0, 0, 2646, 1323), records.data(), 2);
    qToLittleEndian<quint32>(5000, bytes.data() + 60); // nDescription
    qToLittleEndian<quint32>(80, bytes.data() + 64); // offDescription
    TempFolder folder;
    const QImage image = loadPicture(folder.write("described.emf", bytes));
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(QColor(image.pixel(50, 25)), blue);
}

} // namespace
