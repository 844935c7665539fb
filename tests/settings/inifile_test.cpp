// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file read and edited like a Windows private profile, on real files.
#include "settings/inifile.h"

#include "platform/error.h"
#include "support/text.h"
#include "support/windowstext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sys/stat.h>

using namespace vorundel;
using vorundel::test::q;
using vorundel::test::windowsText;

namespace {

// Every test gets a folder of its own. The path is only a name until put() or a write creates the
// file, so a test can also start without one.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("zemorin100.ini"));
    }
    // Replaces the whole file with exactly these bytes. It is closed on return, so an IniFile
    // reading next sees all of it. A failed open ends only this helper, not the test.
    void put(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray content() const
    {
        QFile f(path);
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The file must not already hold 512 for this key, because writing a value that is already
    // there is no error.
    void expectWriteFails(IniFile& ini)
    {
        try {
            ini.WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 512);
            ADD_FAILURE() << "write did not fail";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + ini.path());
        }
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(IniFileTest, ReadsStringsLikeAPrivateProfile)
{
    const QByteArray longValue(5000, 'v');
    // Blanks are trimmed before one pair of quotes comes off, so a quoted value keeps its inner
    // blanks and ""x"" reads as "x" with one pair left. Repeated sections are searched in file
    // order until the key turns up: with k=1 in [a] and k=3 in a later [A], k is 1, while j, found
    // only in [A], is 4.
    const struct {
        const char* what;
        QByteArray file;
        const char* section;
        const char* key;
        QString expected; // default is "DEF"
    } cases[] = {
        { "names ignore case", "[SyStem]\nIMGFOLDER=pics\\\n", "system", "ImgFolder", q("pics\\") },
        { "first key wins", "[system]\nchm=a.chm\nCHM=b.chm\n", "system", "chm", q("a.chm") },
        { "first key wins across repeated sections", "[a]\nk=1\n[b]\nk=2\n[A]\nk=3\nj=4\n", "a", "k", q("1") },
        { "later repeat of a section is searched", "[a]\nk=1\n[b]\n[A]\nj=4\n", "a", "j", q("4") },
        { "blanks around key and value", "[s]\n  k \t=   v  w \t\n", "s", "k", q("v  w") },
        { "text after the first =", "[s]\nk=a=b\n", "s", "k", q("a=b") },
        { "double quotes removed", "[s]\nk=\"  spaced  \"\n", "s", "k", q("  spaced  ") },
        { "single quotes removed", "[s]\nk='x'\n", "s", "k", q("x") },
        { "only one pair removed", "[s]\nk=\"\"x\"\"\n", "s", "k", q("\"x\"") },
        { "unmatched quote kept", "[s]\nk=\"x\n", "s", "k", q("\"x") },
        { "empty value is empty, not the default", "[s]\nk=\n", "s", "k", q("") },
        { "CRLF is not part of the value", "[s]\r\nk=v\r\n", "s", "k", q("v") },
        { "last line without newline", "[s]\nk=v", "s", "k", q("v") },
        { "section name with blanks and trailing text", "[ s ] ; note\nk=v\n", "s", "k", q("v") },
        { "key of another section", "[other]\nk=1\n[s]\nj=2\n", "s", "k", q("DEF") },
        { "key before any section", "k=1\n[s]\n", "s", "k", q("DEF") },
        { "comment line is no key", "[s]\n;k=1\n", "s", "k", q("DEF") },
        { "line without =", "[s]\nk\n", "s", "k", q("DEF") },
        { "missing section", "[s]\nk=1\n", "t", "k", q("DEF") },
        { "UTF-8 names and value", "[標題]\n字型=新細明體\n", "標題", "字型", q("新細明體") },
        { "UTF-8 blank is not trimmed", "[s]\nk=中\u3000\n", "s", "k", q("中\u3000") },
        { "2047 of a 5000-character value", "[s]\nk=" + longValue + "\n", "s", "k", QString(2047, u'v') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.file);
        // "DEF" comes back only when the key is not found; a key with nothing after the = gives an
        // empty string.
        EXPECT_EQ(IniFile(path).ReadString(q(c.section), q(c.key), q("DEF")), c.expected);
    }
}

TEST_F(IniFileTest, ReadsIntegersWithTheHexAndDecimalConvention)
{
    // The whole value must be a number, so "12abc" gives the default and not 12. Hex is taken as
    // 32 bits: 0x1F4 is 256 + 240 + 4 = 500, 0xFFFFFFFF wraps to -1, and 0x100000000 needs a 33rd
    // bit and gives the default. Decimal numbers outside the range of int give the default as
    // well. Quotes come off first, but blanks inside them stay and spoil the number.
    const struct {
        const char* value;
        int expected; // default is 480
    } cases[] = {
        { "0x1F4", 500 },
        { "0X1f4", 500 },
        { "0xFFFFFFFF", -1 },
        { "0x100000000", 480 },
        { "0x", 480 },
        { "0xG1", 480 },
        { "abc", 480 },
        { "", 480 },
        { "12abc", 480 },
        { "1 2", 480 },
        { "-", 480 },
        { "-7", -7 },
        { "+7", 7 },
        { "007", 7 },
        { "\" 12 \"", 480 },
        { "\"12\"", 12 },
        { "2147483647", INT_MAX },
        { "-2147483648", INT_MIN },
        { "2147483648", 480 },
        { "-2147483649", 480 },
        { "99999999999999999999", 480 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        put(QByteArray("[window]\ntv.width=") + c.value + "\n");
        EXPECT_EQ(IniFile(path).ReadInteger(q("window"), q("tv.width"), 480), c.expected);
    }
}

TEST_F(IniFileTest, BoolIsAnIntegerThatIsNonZero)
{
    // A bool goes by the integer rules: 2 and -1 are true, 0 is false even when the default is
    // true, and text that is no number leaves the choice to the default.
    const struct {
        const char* file;
        bool def;
        bool expected;
    } cases[] = {
        { "[system]\nadmin=2\n", false, true },
        { "[system]\nadmin=-1\n", false, true },
        { "[system]\nadmin=0\n", true, false },
        { "[system]\nadmin=no\n", false, false },
        // "no" is no number, so the default decides.
        { "[system]\nadmin=no\n", true, true },
        { "[system]\n", true, true },
        { "[system]\n", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        put(c.file);
        EXPECT_EQ(IniFile(path).ReadBool(q("system"), q("admin"), c.def), c.expected);
    }
}

TEST_F(IniFileTest, ReadsOfAMissingOrUnusableFileGiveTheDefault)
{
    // The one object is used before and after a folder appears under its path, and must give the
    // default both times without throwing.
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString(q("system"), q("imgfolder"), q("img\\")), q("img\\"));
    EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 480);
    EXPECT_FALSE(QFile::exists(path)) << "a read creates nothing";

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zemorin100.ini")));
    EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 480);
}

TEST_F(IniFileTest, BinaryGarbageIsReadSafelyAndKeptByteForByteOnWrite)
{
    // A fixed seed gives the same 20,000 bytes in every run, so a failure can be repeated.
    std::mt19937 random(1509);
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i)
        garbage += char(random());
    // The leading newline ends whatever line the garbage stopped in, so [window] is a real
    // section. Its only key is not valid UTF-8 and is not tv.width.
    garbage += "\n[window]\n\xff\xfe=\x80\n";
    put(garbage);

    IniFile ini(path);
    (void)ini.ReadString(q("window"), q("tv.width"), q("x"));
    EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 480);
    // The key is missing and [window] is the last section, so the new line goes behind everything
    // else and the old bytes must still open the file unchanged.
    ini.WriteInteger(q("window"), q("tv.width"), 512);
    EXPECT_TRUE(content().startsWith(garbage));
    EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 512);
}

TEST_F(IniFileTest, WriteReplacesTheValueInPlaceKeepingEverythingElse)
{
    for (const QByteArray& eol : { QByteArray("\r\n"), QByteArray("\n") }) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CRLF");
        // Written with LF and converted as a whole, so both rounds test the same text; in the LF
        // round the replacement changes nothing.
        const QByteArray before = QByteArray("; edited by hand\n\n[system]\nimgfolder=img\\\n\n[Window]\n"
                                             "; saved at exit\nTV.Width = 300   \npanel2.height=150\n")
                                      .replace("\n", eol);
        // The key keeps its own spelling and the blanks around its =, but the three blanks after
        // the old value go with it.
        const QByteArray after = QByteArray(before).replace("TV.Width = 300   ", "TV.Width = 512");
        put(before);
        IniFile(path).WriteInteger(q("window"), q("tv.width"), 512);
        EXPECT_EQ(content(), after);
    }
}

TEST_F(IniFileTest, WriteChangesOnlyTheFirstOccurrence)
{
    put("[a]\nk=1\nk=2\n[A]\nk=3\n");
    IniFile ini(path);
    // Names ignore case, so "A" and "K" mean the first k in [a]. That is also the line a read
    // finds, so changing a later one would have no effect on reads.
    ini.WriteString(q("A"), q("K"), q("9"));
    EXPECT_EQ(content(), "[a]\nk=9\nk=2\n[A]\nk=3\n");
    EXPECT_EQ(ini.ReadString(q("a"), q("k"), q("")), q("9"));
}

TEST_F(IniFileTest, MissingKeyGoesAtTheEndOfItsSection)
{
    // The new key goes after the last line of its section that is not blank, and a comment counts
    // as such a line. Blank lines before the next section therefore stay where they are, and a
    // last line without an end gets one first.
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        { "before the blank line of the next section", "[window]\nForm1.left=1\n\n[system]\nadmin=0\n",
            "[window]\nForm1.left=1\nForm1.top=5\n\n[system]\nadmin=0\n" },
        { "after a trailing comment", "[window]\nForm1.left=1\n; end\n[system]\n",
            "[window]\nForm1.left=1\n; end\nForm1.top=5\n[system]\n" },
        { "empty section", "[window]\n[system]\n", "[window]\nForm1.top=5\n[system]\n" },
        { "first of repeated sections", "[window]\na=1\n[window]\nb=2\n",
            "[window]\na=1\nForm1.top=5\n[window]\nb=2\n" },
        { "last line without newline", "[window]\na=1", "[window]\na=1\nForm1.top=5\n" },
        { "CRLF file", "[window]\r\na=1\r\n\r\n[x]\r\n", "[window]\r\na=1\r\nForm1.top=5\r\n\r\n[x]\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.before);
        // The section is asked for as "WINDOW" and must match the existing [window] instead of
        // adding a second one.
        IniFile(path).WriteInteger(q("WINDOW"), q("Form1.top"), 5);
        EXPECT_EQ(content(), c.after);
    }
}

TEST_F(IniFileTest, MissingSectionGoesAtTheEndOfTheFile)
{
    // A new section goes behind blank lines at the end, unlike a new key, which goes before them.
    // The line end is the one the file already uses; with none to go by, as in "[system]" or an
    // empty file, it is CR LF.
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        // Right after the last line, no blank line between, in the file's own line ends.
        { "[system]\nadmin=0\n", "[system]\nadmin=0\n[window]\ntv.width=480\n" },
        { "[system]\nadmin=0", "[system]\nadmin=0\n[window]\ntv.width=480\n" },
        { "[system]\nadmin=0\n\n", "[system]\nadmin=0\n\n[window]\ntv.width=480\n" },
        { "[system]\r\nadmin=0\r\n", "[system]\r\nadmin=0\r\n[window]\r\ntv.width=480\r\n" },
        { "[system]\r\nadmin=0", "[system]\r\nadmin=0\r\n[window]\r\ntv.width=480\r\n" },
        { "[system]\radmin=0\r", "[system]\radmin=0\r[window]\rtv.width=480\r" },
        { "[system]", "[system]\r\n[window]\r\ntv.width=480\r\n" },
        { "", "[window]\r\ntv.width=480\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.constData());
        put(c.before);
        IniFile(path).WriteInteger(q("window"), q("tv.width"), 480);
        EXPECT_EQ(content(), c.after);
    }
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileAndItsFolders)
{
    const QString nested = dir.filePath(QStringLiteral("config/vorundel/zemorin100.ini"));
    IniFile ini(nested);
    EXPECT_FALSE(QFile::exists(nested)) << "constructing touches no file";
    // Neither the file nor its two parent folders exist yet, so this write has to make all three.
    ini.WriteInteger(q("window"), q("Form1.left"), -8);
    // Has to find the section the first write made and add to it, not start another.
    ini.WriteInteger(q("window"), q("Form1.top"), 20);
    QFile f(nested);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[window]\r\nForm1.left=-8\r\nForm1.top=20\r\n") << "CR LF, as Windows makes it";
    EXPECT_EQ(ini.ReadInteger(q("window"), q("Form1.left"), 0), -8);
}

TEST_F(IniFileTest, WrittenStringsReadBackUnchanged)
{
    // Reads trim outer blanks and take off one pair of quotes, so a padded or quoted value written
    // as it is would come back changed. The write has to protect such values.
    const char* values[] = { "img\\", "  padded  ", "\"quoted\"", "'single'", "a=b", "", "新細明體" };
    IniFile ini(path);
    for (const char* v : values) {
        SCOPED_TRACE(v);
        // Each round replaces the value of the round before, so the step from a quoted value to a
        // plain one and back is covered too.
        ini.WriteString(q("s"), q("k"), q(v));
        EXPECT_EQ(ini.ReadString(q("s"), q("k"), q("DEF")), q(v));
    }
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddLines)
{
    IniFile ini(path);
    // CR and LF each turn into one blank, so CR LF leaves two. Written as they are, they would
    // start a real [evil] section and change the keys of later reads.
    ini.WriteString(q("s"), q("k"), q("one\r\n[evil]\nk=2"));
    EXPECT_EQ(content(), "[s]\r\nk=one  [evil] k=2\r\n");
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFileAndNamesThePath)
{
    const QByteArray before = "[window]\ntv.width=300\n";
    put(before);
    // Read-only by its mode bit; that stops the write for root as well.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    IniFile ini(path);
    expectWriteFails(ini);
    EXPECT_EQ(content(), before);
    // The object that failed to write must still read the old value, not the 512 it could not
    // store.
    EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 300);
}

TEST_F(IniFileTest, WriteUnderAFileInsteadOfAFolderFails)
{
    put("not a folder");
    // Uses a plain file as if it were a folder, so the folder for the settings cannot be made.
    IniFile ini(path + QStringLiteral("/zemorin100.ini"));
    expectWriteFails(ini);
    // The file that stands in the way must not be replaced by a folder.
    EXPECT_EQ(content(), "not a folder");
}

TEST_F(IniFileTest, WritingTheValueAlreadyThereLeavesAReadOnlyFileAlone)
{
    put("[window]\ntv.width=300\n");
    // With this mode a real change fails, as FailedWriteKeepsTheOldFileAndNamesThePath shows. Not
    // throwing here means an unchanged value is not written at all.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_NO_THROW(IniFile(path).WriteInteger(q("window"), q("tv.width"), 300));
}

TEST_F(IniFileTest, ALoneCrEndsALine)
{
    // There is no LF anywhere, so a reader that waited for one would take the whole file as a
    // single line and find no key.
    put("[window]\rtv.width=300\rpanel2.height=99\r");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 300);
    EXPECT_EQ(ini.ReadInteger(q("window"), q("panel2.height"), 150), 99);
    // One write changes a line and the next adds one; both have to end it with CR alone.
    ini.WriteInteger(q("window"), q("tv.width"), 512);
    ini.WriteInteger(q("window"), q("Form1.left"), 7);
    EXPECT_EQ(content(), "[window]\rtv.width=512\rpanel2.height=99\rForm1.left=7\r") << "edited in place, CR kept";
}

TEST_F(IniFileTest, AFileWithAMarkIsWrittenBackInItsEncoding)
{
    // As a Windows editor saves it; a lone surrogate in a comment must survive an edit elsewhere.
    const std::u16string text = u"; \xD800 odd\r\n[taisho]\r\nchm=大智度論.chm\r\n[window]\r\ntv.width=300\r\n";
    // The same text after the two writes below: 300 has become 512 in place, and a section with a
    // name, key and value outside ASCII follows at the end.
    const std::u16string edited = u"; \xD800 odd\r\n[taisho]\r\nchm=大智度論.chm\r\n[window]\r\ntv.width=512\r\n"
                                  u"[新]\r\n鍵=值\r\n";
    // Puts out the mark and then each unit as two bytes by hand, so the lone surrogate passes
    // through untouched. '[' (0x005B) becomes 00 5B in big-endian order and 5B 00 in
    // little-endian.
    auto utf16 = [](std::u16string_view s, bool bigEndian) {
        QByteArray out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t c : s) {
            out += char(bigEndian ? c >> 8 : c & 0xFF);
            out += char(bigEndian ? c & 0xFF : c >> 8);
        }
        return out;
    };
    auto utf8
        = [](std::u16string_view s) { return "\xEF\xBB\xBF" + QString::fromStdU16String(std::u16string(s)).toUtf8(); };
    // The UTF-8 case leaves out the first 9 units, which are the comment line with its CR LF,
    // because a lone surrogate has no valid form in UTF-8.
    const struct {
        const char* what;
        QByteArray before, after;
    } cases[] = {
        { "UTF-16LE", utf16(text, false), utf16(edited, false) },
        { "UTF-16BE", utf16(text, true), utf16(edited, true) },
        { "UTF-8 with a mark", utf8(text.substr(9)), utf8(edited.substr(9)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.before);
        IniFile ini(path);
        // The default differs from the stored name, so a file decoded wrongly cannot pass.
        EXPECT_EQ(ini.ReadString(q("taisho"), q("chm"), q("T25n1509.chm")), q("大智度論.chm"));
        EXPECT_EQ(ini.ReadInteger(q("window"), q("tv.width"), 480), 300);
        ini.WriteInteger(q("window"), q("tv.width"), 512);
        ini.WriteString(q("新"), q("鍵"), q("值"));
        // Compares raw bytes, which covers the mark, the byte order and the untouched comment
        // along with the edits.
        EXPECT_EQ(content(), c.after);
        EXPECT_EQ(ini.ReadString(q("新"), q("鍵"), q("")), q("值"));
    }
}

TEST_F(IniFileTest, NarrowValuesInTheWindowsCodePage)
{
    // The file has no mark to tell its encoding, so it must be known from the bytes and the
    // system's conventions alone.
    const std::string cp950 = windowsText("CP950", "[taisho]\r\nchm=大智度論.chm\r\n[system]\r\nimgfolder=圖檔\\\r\n");
    put(QByteArray::fromStdString(cp950));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString(q("taisho"), q("chm"), q("")), q("大智度論.chm"));
    EXPECT_EQ(ini.ReadString(q("system"), q("imgfolder"), q("")), q("圖檔\\"));
    // New text goes in in the file's code page, so Windows still reads the file.
    ini.WriteString(q("window"), q("title"), q("中文"));
    // The old bytes must come first and unchanged, so an edit may not convert the rest of the file
    // to another encoding.
    EXPECT_EQ(content().toStdString(), cp950 + windowsText("CP950", "[window]\r\ntitle=中文\r\n"));
    EXPECT_EQ(ini.ReadString(q("window"), q("title"), q("")), q("中文"));

    // A UTF-8 value in an otherwise narrow file is read as UTF-8.
    put("[taisho]\r\nchm=\xE5\xA4\xA7.chm\r\nother=" + QByteArray::fromStdString(windowsText("CP950", "大")) + "\r\n");
    // The encoding is settled value by value: the three bytes E5 A4 A7 are valid UTF-8 for one
    // character, while the next key in the same file holds that character in the code page. Both
    // must read alike. The object has read the earlier content, so it must also notice that the
    // file was replaced.
    EXPECT_EQ(ini.ReadString(q("taisho"), q("chm"), q("")), q("大.chm"));
    EXPECT_EQ(ini.ReadString(q("taisho"), q("other"), q("")), q("大"));
}
