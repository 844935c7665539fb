// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a CHM file: objects by path without regard to case, the #SYSTEM facts, and help text decoding.
#include "helpcore/chmarchive.h"
#include "index/outline.h"
#include "links/documentcommand.h"
#include "links/references.h"
#include "support/text.h"

#include "helpbook.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using vorundel::ChmArchive;
using vorundel::declaredCharset;
using vorundel::decodeHelpText;

namespace {

using ChmArchiveTest = helpbook::BookTest;

// Checks ChmArchive and the help text decoding against books compiled for the tests and against
// the demo's help edition. The fixture supplies two small books; one test compiles a book of 400
// pages, and another writes a damaged file. The decoding tests need no archive, only bytes and a
// fallback charset. The demo tests read what the build left in its demo folder and skip themselves
// when the CHM is not there.
TEST_F(ChmArchiveTest, ResolvesPathsWithoutRegardToCaseOrSeparator)
{
    ChmArchive chm(book.chm);
    ASSERT_TRUE(chm.isOpen());
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        { "/T250057a.htm", "/T250057a.htm" }, { "T250057a.htm", "/T250057a.htm" }, { "/t250057A.HTM", "/T250057a.htm" },
        { "SUB\\Appendix.htm", "/sub/appendix.htm" }, { "/sub/../img/DOT.png", "/img/dot.png" },
        { "/T250999a.htm", "" }, { "/img", "" }, // a folder is no object
    };
    // Each case is asked on its own and its path is printed on failure. An empty result stands for
    // no such object, and a found one comes back in the spelling stored in the book, not the one
    // asked for.
    for (const auto& c : cases)
        EXPECT_EQ(chm.resolve(QString::fromUtf8(c.asked)), QString::fromUtf8(c.found)) << c.asked;
}

TEST_F(ChmArchiveTest, ReadsObjectsByteForByte)
{
    ChmArchive chm(book.chm);
    const std::optional<QByteArray> png = chm.read(QStringLiteral("/IMG/dot.png"));
    ASSERT_TRUE(png.has_value());
    // The image the book was compiled from, found relative to the CHM, so the comparison is with
    // the source bytes and not with a copy read through the archive.
    QFile source(QFileInfo(book.chm).dir().filePath(QStringLiteral("../src/img/dot.png")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(*png, source.readAll());
    // A missing object gives no value, which differs from an object that is empty.
    EXPECT_FALSE(chm.read(QStringLiteral("/nothere.htm")).has_value());
}

TEST_F(ChmArchiveTest, ReadsTitleStartTopicAndLanguage)
{
    ChmArchive chm(book.chm);
    EXPECT_EQ(chm.title(), helpbook::kTitle); // stored in Big5, read by the book's language
    EXPECT_EQ(chm.defaultTopic(), QStringLiteral("/T250057a.htm"));
    EXPECT_EQ(chm.languageCharset(), QByteArray("Big5"));
    ChmArchive other(book.otherChm);
    EXPECT_EQ(other.title(), QStringLiteral("Other"));
}

TEST_F(ChmArchiveTest, FindsWhatChmlibsListingOfALargeDirectoryLeavesOut)
{
    // chmlib lists such a directory from a late chunk: about a third of 400 pages, no #SYSTEM.
    QTemporaryDir dir;
    // The project lists every page by name; the loop adds p1.htm to p400.htm and writes the files
    // to match.
    QByteArray project = "[OPTIONS]\nDefault topic=p1.htm\nTitle=Many\n\n[FILES]\n";
    for (int i = 1; i <= 400; ++i) {
        helpbook::writeFile(dir.filePath(QStringLiteral("src/p%1.htm").arg(i)),
            QStringLiteral("<html><body>page %1</body></html>").arg(i).toUtf8());
        project += QStringLiteral("p%1.htm\n").arg(i).toUtf8();
    }
    helpbook::writeFile(dir.filePath(QStringLiteral("src/many.hhp")), project);
    const QString chm = dir.filePath(QStringLiteral("many.chm"));
    // compile() returns its error text, so an empty string means success and a failure shows its
    // reason.
    ASSERT_EQ(helpbook::compile(dir.filePath(QStringLiteral("src")), chm), QString());
    ChmArchive many(chm);
    ASSERT_TRUE(many.isOpen());
    EXPECT_EQ(many.title(), QStringLiteral("Many"));
    EXPECT_EQ(many.defaultTopic(), QStringLiteral("/p1.htm"));
    int readable = 0;
    // A page that cannot be read counts as empty bytes and adds 0, so one comparison with 400
    // covers them all.
    for (int i = 1; i <= 400; ++i)
        readable += many.read(QStringLiteral("/p%1.htm").arg(i)).value_or(QByteArray()).contains("page");
    EXPECT_EQ(readable, 400);
    EXPECT_EQ(many.resolve(QStringLiteral("P7.HTM")), QStringLiteral("/p7.htm"));
    // One past the last page: finding objects by path must not invent any.
    EXPECT_EQ(many.resolve(QStringLiteral("/p401.htm")), QString());
}

TEST(ChmArchive, AMissingOrDamagedFileDoesNotOpen)
{
    QTemporaryDir dir;
    ChmArchive missing(dir.filePath(QStringLiteral("nothere.chm")));
    EXPECT_FALSE(missing.isOpen());
    // Reading from an archive that did not open gives no value, and its title is empty, so callers
    // get an answer without checking isOpen() first.
    EXPECT_FALSE(missing.read(QStringLiteral("/T250057a.htm")).has_value());
    EXPECT_TRUE(missing.title().isEmpty());
    const QString junk = dir.filePath(QStringLiteral("junk.chm"));
    // The file starts with the CHM signature but ends after 29 bytes, so a check of the signature
    // alone would accept it.
    ASSERT_TRUE(helpbook::writeFile(junk, QByteArray("ITSF but nothing else follows", 29)));
    ChmArchive damaged(junk);
    EXPECT_FALSE(damaged.isOpen());
}

TEST(HelpText, DecodesByMarkDeclarationUtf8AndLanguage)
{
    const QString chinese = QStringLiteral("大智度論");
    const QByteArray big5 = helpbook::big5(chinese);
    // Without a working Big5 encoder the cases below would compare empty bytes and prove nothing.
    ASSERT_FALSE(big5.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray fallback;
        // The markup stays in the decoded text, but a byte order mark does not: Utf8Bom expects
        // the Chinese text alone.
        QString expected;
    } cases[] = {
        { "DeclaredBig5", "<meta charset=big5><p>" + big5, {}, "<meta charset=big5><p>" + chinese },
        { "HttpEquivBig5", "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=BIG5\">" + big5, {},
            "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=BIG5\">" + chinese },
        { "DeclarationBeatsFallback", "<meta charset='utf-8'>" + chinese.toUtf8(), "Big5",
            "<meta charset='utf-8'>" + chinese },
        { "Utf8WithoutDeclaration", chinese.toUtf8(), "Big5", chinese },
        { "Utf8Bom", "\xEF\xBB\xBF" + chinese.toUtf8(), "Big5", chinese },
        { "LanguageFallback", big5, "Big5", chinese },
        { "Windows1252LastResort", "caf\xE9", {}, QStringLiteral("café") },
    };
    // The cases show the precedence. UTF-8 bytes win over a Big5 fallback, Big5 bytes are not
    // valid UTF-8 and so use it, and a lone E9 with no fallback is read as Windows-1252 "é".
    for (const auto& c : cases)
        EXPECT_EQ(decodeHelpText(c.bytes, c.fallback), c.expected) << c.name;
}

TEST(HelpText, FindsTheDeclaredCharsetOnlyInMetaTags)
{
    EXPECT_EQ(declaredCharset("<head><meta charset=\"Big5\"></head>"), QByteArray("Big5"));
    // Here the content attribute comes before http-equiv, and one value has no quotes: neither
    // order nor quoting may matter.
    EXPECT_EQ(declaredCharset("<meta name=x content=\"text/html;charset=gb2312\" http-equiv=Content-Type>"),
        QByteArray("gb2312"));
    // The same words in running text must not decide how a page is decoded.
    EXPECT_TRUE(declaredCharset("<p>charset=big5 is only text here</p>").isEmpty());
    EXPECT_TRUE(declaredCharset("<meta name=\"author\" content=\"x\">").isEmpty());
}

// The demo's help edition is Big5, as its language (0x404) says: the title #SYSTEM holds is CP950
// bytes that are not UTF-8, and the archive reads them as the book's title.
TEST(DemoEdition, SystemTitleIsCp950)
{
    const QString path = QStringLiteral(VORUNDEL_BUILD_DIR "/demo/T25n1509.chm");
    if (!QFile::exists(path))
        GTEST_SKIP() << "the demo was built without its CHM (chmcmd, Debian package fp-utils, is missing)";
    const ChmArchive chm(path);
    ASSERT_TRUE(chm.isOpen());
    const std::optional<QByteArray> system = chm.read(QStringLiteral("/#SYSTEM"));
    ASSERT_TRUE(system.has_value());
    // After the version, entries of code, length (16 bits each, little-endian) and data; 3 is the title.
    QByteArray title;
    // The first entry follows the four version bytes. Each takes 4 bytes of header plus its data:
    // one at 4 with length 6 puts the next at 4 + 4 + 6 = 14. The condition makes sure a whole
    // header is left before it is read.
    for (qsizetype at = 4; at + 4 <= system->size();) {
        // Bytes above 7F may be negative as char; the casts keep them from spoiling the sum. The
        // bytes 10 01 give 0x0110.
        const auto u16 = [&](qsizetype i) { return quint8(system->at(i)) | quint8(system->at(i + 1)) << 8; };
        const int code = u16(at), length = u16(at + 2);
        if (code == 3)
            title = system->mid(at + 4, length);
        at += 4 + length;
    }
    // Cuts the title at its first zero byte, if it has one, so that the terminator is not compared
    // as text.
    title.truncate(title.indexOf('\0') < 0 ? title.size() : title.indexOf('\0'));
    const QString expected = QStringLiteral("大智度論（大正藏第二十五冊 No. 1509）示範版");
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(title); // decoding happens on conversion
    // The error is wanted here: if the bytes were valid UTF-8, the stored title would not be in
    // the book's own charset.
    EXPECT_TRUE(utf8.hasError()) << "the title is stored as UTF-8";
    QStringDecoder cp950("windows-950", QStringConverter::Flag::Stateless);
    // Decoded independently of the archive, so that the check of chm.title() below rests on the
    // raw bytes and not on the archive's own reading.
    EXPECT_EQ(QString(cp950(title)), expected);
    EXPECT_FALSE(cp950.hasError());
    EXPECT_EQ(chm.languageCharset(), QByteArray("Big5"));
    EXPECT_EQ(chm.title(), expected);
    // The pages declare it too, so every reader shows them right.
    const std::optional<QByteArray> start = chm.read(chm.defaultTopic());
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(declaredCharset(*start), QByteArray("big5"));
    EXPECT_TRUE(decodeHelpText(*start, chm.languageCharset()).contains(expected));
}

// Every canon place a demo note cites is a topic of the demo's help edition, so each Zelph link of
// the demo opens a page, and the page shows the notes citing it.
TEST(DemoEdition, HoldsEveryPlaceItsNotesCite)
{
    const QString chmPath = QStringLiteral(VORUNDEL_BUILD_DIR "/demo/T25n1509.chm");
    if (!QFile::exists(chmPath))
        GTEST_SKIP() << "the demo was built without its CHM (chmcmd, Debian package fp-utils, is missing)";
    vorundel::Outline nodes;
    nodes.LoadFromFile(QStringLiteral(VORUNDEL_BUILD_DIR "/demo/data.txt"));
    const ChmArchive chm(chmPath);
    // Counted so that the test cannot pass just because no reference was found; see the last
    // check.
    int cited = 0;
    for (int i = 0; i < nodes.count(); ++i)
        for (const vorundel::CanonReference& r : vorundel::ScanReferences(nodes.text(i))) {
            ++cited;
            // The topic name comes from the program's own link command, so the test follows the
            // same path from citation to page. The archive's paths start with a slash, which is
            // put in front.
            const QString topic = vorundel::helpTopicCommand(QStringLiteral("T25n1509.chm"), r.tag()).topic;
            EXPECT_TRUE(chm.contains(QLatin1Char('/') + topic)) << topic.toStdString();
        }
    EXPECT_GT(cited, 10);
}

} // namespace
