// SPDX-License-Identifier: GPL-3.0-or-later
// The outline text file read from and written to real files: encodings, line ends, levels, errors.
#include "index/outline.h"
#include "index/testfiles.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorundel;
using namespace vorundel::test;

namespace {

// One row of the load table. The bytes go to disk unchanged, nodes lists the expected depth and
// text in file order, and name appears in the trace when the row fails.
struct LoadCase {
    const char* name;
    std::string bytes;
    Nodes nodes;
};

// Stops at the first NUL, since it takes a C string. Rows with a NUL inside therefore build their
// std::string with an explicit length instead, as in std::string("\0A", 2).
std::string u8(const char* s)
{
    return std::string(s);
}

// Takes ints so that values above 0x7F can stand in the list without a cast; the conversion to
// char happens here, one byte for each number.
std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (const int b : list)
        out += char(b);
    return out;
}

// The rows pin down the reader's rules. Leading tabs and spaces count one level each and are taken
// off the text. CR LF, CR LS and CR LF LS are one line end, but LF CR and LS CR LF are two, the
// second closing an empty line. Without a mark the bytes are read as narrow text.
std::vector<LoadCase> loadCases()
{
    using std::u16string;
    // Some literals are split in two because a hex escape takes in all hex digits after it: "\xFF"
    // followed directly by B would be read as \xFFB. Lengths given beside a literal count the NUL
    // too, so "A\r\nB\0C\r\nD" is 9 characters.
    return {
        { "empty file", "", {} },
        { "UTF-16LE mark only", bytes({ 0xFF, 0xFE }), {} },
        { "UTF-16BE mark only", bytes({ 0xFE, 0xFF }), {} },
        { "UTF-8 mark only", bytes({ 0xEF, 0xBB, 0xBF }), {} },
        { "A CR LF TAB B CR LF C (UTF-16LE)", utf16le(u"A\r\n\tB\r\nC", true),
            { { 0, u"A" }, { 1, u"B" }, { 0, u"C" } } },
        { "the same, big-endian", utf16be(u"A\r\n\tB\r\nC", true), { { 0, u"A" }, { 1, u"B" }, { 0, u"C" } } },
        { "the same, UTF-8 with mark",
            u8("\xEF\xBB\xBF"
               "A\r\n\tB\r\nC"),
            { { 0, u"A" }, { 1, u"B" }, { 0, u"C" } } },
        { "the same, narrow", u8("A\r\n\tB\r\nC"), { { 0, u"A" }, { 1, u"B" }, { 0, u"C" } } },
        { "two spaces are two levels", u8("A\n B\n  C\n\t\tD"),
            { { 0, u"A" }, { 1, u"B" }, { 2, u"C" }, { 2, u"D" } } },
        { "tab and space mixed count one each", u8("A\n\tB\n \tC"), { { 0, u"A" }, { 1, u"B" }, { 2, u"C" } } },
        { "blank line between indented lines", u8("A\n\tB\n\n\tC"),
            { { 0, u"A" }, { 1, u"B" }, { 0, u"" }, { 1, u"C" } } },
        { "X LF CR Y is three nodes", u8("X\n\rY"), { { 0, u"X" }, { 0, u"" }, { 0, u"Y" } } },
        { "CR LF is one line end", u8("X\r\nY"), { { 0, u"X" }, { 0, u"Y" } } },
        { "CR CR is two", u8("X\r\rY"), { { 0, u"X" }, { 0, u"" }, { 0, u"Y" } } },
        { "LF LF is two", u8("X\n\nY"), { { 0, u"X" }, { 0, u"" }, { 0, u"Y" } } },
        { "line separator ends a line", utf16le(u"X\u2028Y", true), { { 0, u"X" }, { 0, u"Y" } } },
        { "CR LF LS is one line end", utf16le(u"X\r\n\u2028Y", true), { { 0, u"X" }, { 0, u"Y" } } },
        { "CR LS is one line end", utf16le(u"X\r\u2028Y", true), { { 0, u"X" }, { 0, u"Y" } } },
        { "LS CR LF is two: CR is looked for first", utf16le(u"X\u2028\r\nY", true),
            { { 0, u"X" }, { 0, u"" }, { 0, u"Y" } } },
        { "LS LS is two", utf16le(u"X\u2028\u2028Y", true), { { 0, u"X" }, { 0, u"" }, { 0, u"Y" } } },
        { "line separator in UTF-8", u8("X\xE2\x80\xA8Y"), { { 0, u"X" }, { 0, u"Y" } } },
        { "paragraph separator is text", utf16le(u"X\u2029Y", true), { { 0, u"X\u2029Y" } } },
        { "NUL ends the text", utf16le(std::u16string(u"A\r\nB\0C\r\nD", 9), true), { { 0, u"A" }, { 0, u"B" } } },
        { "NUL at the start", std::string("\0A", 2), {} },
        { "NUL right after a line end", std::string("A\r\n\0B", 5), { { 0, u"A" } } },
        { "NUL in UTF-8",
            std::string("\xEF\xBB\xBF"
                        "A\0B",
                6),
            { { 0, u"A" } } },
        { "a final line end makes no empty line", u8("A\r\n"), { { 0, u"A" } } },
        { "two final line ends make one empty line", u8("A\r\n\r\n"), { { 0, u"A" }, { 0, u"" } } },
        { "line ends only", u8("\r\n\n"), { { 0, u"" }, { 0, u"" } } },
        { "trailing blanks stay", u8("A \t \nB"), { { 0, u"A \t " }, { 0, u"B" } } },
        { "blanks inside stay", u8("A\n\tB \t C"), { { 0, u"A" }, { 1, u"B \t C" } } },
        { "a line of blanks is an empty node at that level", u8("A\n \nB"), { { 0, u"A" }, { 1, u"" }, { 0, u"B" } } },
        { "odd final byte in UTF-16LE is ignored", utf16le(u"AB", true) + "C", { { 0, u"AB" } } },
        { "odd final byte in UTF-16BE is ignored", utf16be(u"AB", true) + "C", { { 0, u"AB" } } },
        { "UTF-16LE mark plus one byte", bytes({ 0xFF, 0xFE, 0x41 }), {} },
        { "first line's level does not count", u8("\t\tA\n\tB\n\t\tC"), { { 0, u"A" }, { 1, u"B" }, { 2, u"C" } } },
        { "back up several levels", u8("A\n\tB\n\t\tC\n\t\t\tD\n\tE\nF\n\tG"),
            { { 0, u"A" }, { 1, u"B" }, { 2, u"C" }, { 3, u"D" }, { 1, u"E" }, { 0, u"F" }, { 1, u"G" } } },
        { "UTF-8 after its mark", u8("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\n\t\xE6\xB3\xA8"),
            { { 0, u"中文" }, { 1, u"注" } } },
        { "UTF-8 four-byte character", u8("\xEF\xBB\xBF\xF0\x9F\x98\x80"), { { 0, u"\U0001F600" } } },
        { "invalid UTF-8 after the mark becomes U+FFFD",
            u8("\xEF\xBB\xBF"
               "A\xFF"
               "B\n\xC3"),
            { { 0, u"A\uFFFDB" }, { 0, u"\uFFFD" } } },
        { "cut-off UTF-8 sequence is one U+FFFD",
            u8("\xEF\xBB\xBF"
               "A\xE4\xB8"),
            { { 0, u"A\uFFFD" } } },
        { "narrow UTF-8 (locale)", u8("\xE4\xB8\xAD\n\t\xE6\x96\x87"), { { 0, u"中" }, { 1, u"文" } } },
        { "narrow invalid bytes become U+FFFD",
            u8("a\x80\xFF"
               "b"),
            { { 0, u"a\uFFFD\uFFFDb" } } },
        { "two bytes EF BB are narrow text (not UTF-8, so CP950)", bytes({ 0xEF, 0xBB }), { { 0, u"\u569C" } } },
        { "one byte FF is narrow text", bytes({ 0xFF }), { { 0, u"\uFFFD" } } },
        { "a second mark is text", utf16le(u"\uFEFFA", true), { { 0, u"\uFEFFA" } } },
        { "lone surrogates in UTF-16 are kept",
            utf16le(u"A\xD800"
                    "B",
                true),
            { { 0,
                u"A\xD800"
                "B" } } },
    };
}

} // namespace

TEST(OutlineLoad, Table)
{
    TempFolder dir;
    for (const LoadCase& c : loadCases()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("data.txt"), c.bytes);
        // A new tree for each row, so that nodes or the completed flag of the row before cannot
        // make this one pass.
        Outline tree;
        // A throw ends the whole test here, as the tree would not be worth comparing. The checks
        // below only record a failure and let the remaining rows run.
        ASSERT_NO_THROW(tree.LoadFromFile(path));
        // Holds for rows with no nodes too: an empty file or a lone mark is a completed load, not
        // a failed one.
        EXPECT_TRUE(tree.loadCompleted());
        EXPECT_EQ(nodesOf(tree), c.nodes);
    }
}

// Node numbers follow the file: A 0, B 1, C 2, D 3, E 4, F 5. The number -1 stands for the level
// above the top nodes, both as a result of parent() and as an argument of child() and
// childCount().
TEST(OutlineLoad, ParentsAndChildren)
{
    TempFolder dir;
    Outline tree;
    tree.LoadFromFile(dir.write("data.txt", "A\n\tB\n\t\tC\n\tD\nE\n\tF\n"));
    ASSERT_EQ(tree.count(), 6);
    EXPECT_EQ(tree.parent(0), -1);
    EXPECT_EQ(tree.parent(1), 0);
    EXPECT_EQ(tree.parent(2), 1);
    EXPECT_EQ(tree.parent(3), 0);
    EXPECT_EQ(tree.parent(4), -1);
    EXPECT_EQ(tree.parent(5), 4);
    EXPECT_EQ(tree.childCount(-1), 2);
    EXPECT_EQ(tree.child(-1, 0), 0);
    EXPECT_EQ(tree.child(-1, 1), 4);
    // Asking for a child past the last one gives -1 and does not throw; the top level has rows 0
    // and 1 only.
    EXPECT_EQ(tree.child(-1, 2), -1);
    EXPECT_EQ(tree.childCount(0), 2);
    EXPECT_EQ(tree.child(0, 0), 1);
    EXPECT_EQ(tree.child(0, 1), 3);
    EXPECT_EQ(tree.childCount(1), 1);
    EXPECT_EQ(tree.child(1, 0), 2);
    EXPECT_EQ(tree.childCount(2), 0);
    EXPECT_EQ(tree.child(2, 0), -1);
    // Numbers outside the tree have no children: 6 is one past the last node, and -2 lies below
    // the -1 used for the top level.
    EXPECT_EQ(tree.childCount(6), 0);
    EXPECT_EQ(tree.childCount(-2), 0);
    // Position among siblings, not in the file: D is the second child of A and E the second top
    // node, so both have row 1, while F starts again at 0 under E.
    const int rows[] = { 0, 0, 0, 1, 1, 0 };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tree.row(i), rows[i]) << i;
        // row() and child() must undo each other: for D, parent 0 and row 1 lead back to node 3.
        EXPECT_EQ(tree.child(tree.parent(i), tree.row(i)), i) << i;
        // next() walks in file order across levels, from C up to D for instance, and gives -1
        // after the last node.
        EXPECT_EQ(tree.next(i), i < 5 ? i + 1 : -1);
    }
}

// A line may be at most one level deeper than the line before it. C has three tabs after B at
// level 1, where 2 is the limit, so loading stops there and D is never added.
TEST(OutlineLoad, LevelErrorKeepsTheNodesMadeSoFar)
{
    TempFolder dir;
    Outline tree;
    try {
        tree.LoadFromFile(dir.write("data.txt", "A\n\tB\n\t\t\tC\nD\n"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid level (3) for item \"C\""));
    }
    // The inner parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the commas.
    EXPECT_EQ(nodesOf(tree), (Nodes { { 0, u"A" }, { 1, u"B" } }));
    EXPECT_FALSE(tree.loadCompleted());
}

TEST(OutlineLoad, LevelErrorCases)
{
    struct Case {
        std::string bytes;
        const char* message;
        // Nodes that stay in the tree after the error, which is the number of lines before the
        // refused one.
        int kept;
    };
    // In the first case A counts as level 0 despite its tabs, so B at 3 is refused. In the second
    // the blank line is itself a node at level 0, so C may be at 1 but not 2, and three nodes
    // stay. The %1 and the quotes in the third must reach the message unchanged, not be taken as a
    // placeholder. A last line of blanks alone is still checked for its level.
    const Case cases[] = {
        { "\t\tA\n\t\t\tB", "Invalid level (3) for item \"B\"", 1 },
        { "A\n\tB\n\n\t\tC", "Invalid level (2) for item \"C\"", 3 },
        { "A\n  %1 \"x\"", "Invalid level (2) for item \"%1 \"x\"\"", 1 },
        { "A\n\t\t", "Invalid level (2) for item \"\"", 1 },
        { "A\n\t\t\xE4\xB8\xAD", "Invalid level (2) for item \"中\"", 1 },
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Outline tree;
        try {
            tree.LoadFromFile(dir.write("data.txt", c.bytes));
            // Not FAIL(), which would return from the test and leave the remaining cases untried.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(tree.count(), c.kept);
        EXPECT_FALSE(tree.loadCompleted());
    }
}

TEST(OutlineLoad, OpenErrorNamesTheFullPathAndTheCause)
{
    TempFolder dir;
    Outline tree;
    // Fills the tree first, so that the count of 0 at the end shows that a failed open drops the
    // old nodes.
    tree.LoadFromFile(dir.write("data.txt", "A\nB\n"));
    ASSERT_EQ(tree.count(), 2);

    const QString old = QDir::currentPath();
    // The current folder belongs to the whole process, so it has to be put back below before other
    // tests run.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    try {
        // There is no folder "sub", so the path can only be shortened to missing.txt by working on
        // its text; asking the file system to resolve it would fail.
        tree.LoadFromFile(QStringLiteral("./sub/../missing.txt"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The current folder may be reported with symbolic links resolved, so the expected path is
        // resolved as well. Only the folder goes through canonicalPath(), which returns an empty
        // string for a path that does not exist.
        const QString full = QDir(dir.path()).canonicalPath() + QStringLiteral("/missing.txt");
        EXPECT_EQ(e.message(),
            QStringLiteral("Cannot open file \"%1\". %2").arg(full, QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
    QDir::setCurrent(old);
    EXPECT_EQ(tree.count(), 0);
    EXPECT_FALSE(tree.loadCompleted());
}

TEST(OutlineLoad, AFolderIsNotAnIndexFile)
{
    TempFolder dir;
    QDir(dir.path()).mkdir("folder");
    Outline tree;
    try {
        // On Linux, opening a folder for reading can succeed, and EISDIR then comes from the first
        // read. The message must be the open error all the same, with that cause.
        tree.LoadFromFile(dir.path("folder"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Cannot open file \"%1\". %2")
                .arg(dir.path("folder"), QString::fromLocal8Bit(std::strerror(EISDIR))));
    }
    EXPECT_EQ(tree.count(), 0);
}

TEST(OutlineLoad, UnreadableFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempFolder dir;
    const QString path = dir.write("data.txt", "A\n");
    // Mode 0 shuts out the owner as well. The file can still be deleted afterwards, since that
    // depends on the folder's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    Outline tree;
    try {
        tree.LoadFromFile(path);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(EACCES))));
    }
}

TEST(OutlineSave, WritesUtf16LeWithMarkTabsAndCrLf)
{
    TempFolder dir;
    Outline tree;
    tree.LoadFromFile(dir.write("data.txt", "A\r\n\tB\r\nC"));
    // Saves over the file the tree was loaded from. The input was narrow and had no final line
    // end; the output has the mark, two bytes per character and a CR LF after C as well.
    tree.SaveToFile(dir.path("data.txt"));
    const std::string expected
        = bytes({ 0xFF, 0xFE, 'A', 0, '\r', 0, '\n', 0, '\t', 0, 'B', 0, '\r', 0, '\n', 0, 'C', 0, '\r', 0, '\n', 0 });
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")), expected);
    // serialize() must give exactly the bytes that SaveToFile() puts on disk; other tests rely on
    // it to know what a saved file should hold.
    EXPECT_EQ(tree.serialize(), expected);
}

TEST(OutlineSave, RoundTrips)
{
    struct Case {
        const char* name;
        std::string in;
        std::u16string out; // after the mark
    };
    // The encoding, the kind of line end and the kind of indentation are not preserved: all come
    // out as UTF-16LE, CR LF and tabs. Trailing blanks are text and stay. In the NUL case the
    // length 7 keeps the part after the NUL in the input, so that its loss is really tested. The
    // deep case goes down to 17 tabs at R.
    const Case cases[] = {
        { "empty", "", u"" },
        { "mark only", "\xFF\xFE", u"" },
        { "spaces become tabs", "A\n B\n  C", u"A\r\n\tB\r\n\t\tC\r\n" },
        { "text after NUL is lost", std::string("A\nB\0C\nD", 7), u"A\r\nB\r\n" },
        { "big-endian in, little-endian out", utf16be(u"中\r\n\t文", true), u"中\r\n\t文\r\n" },
        { "UTF-8 in", "\xEF\xBB\xBF\xE4\xB8\xAD", u"中\r\n" },
        { "LF CR", "X\n\rY", u"X\r\n\r\nY\r\n" },
        { "blank line", "A\n\tB\n\n\tC\n", u"A\r\n\tB\r\n\r\n\tC\r\n" },
        { "trailing blanks", "A  \n", u"A  \r\n" },
        { "deep",
            "A\n\tB\n\t\tC\n\t\t\tD\n\t\t\t\tE\n\t\t\t\t\tF\n\t\t\t\t\t\tG\n\t\t\t\t\t\t\tH\n\t\t\t\t\t\t\t\tI\n"
            "\t\t\t\t\t\t\t\t\tJ\n\t\t\t\t\t\t\t\t\t\tK\n\t\t\t\t\t\t\t\t\t\t\tL\n\t\t\t\t\t\t\t\t\t\t\t\tM\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\tN\n\t\t\t\t\t\t\t\t\t\t\t\t\t\tO\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tP\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tQ\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tR\n",
            u"A\r\n\tB\r\n\t\tC\r\n\t\t\tD\r\n\t\t\t\tE\r\n\t\t\t\t\tF\r\n\t\t\t\t\t\tG\r\n\t\t\t\t\t\t\tH\r\n"
            u"\t\t\t\t\t\t\t\tI\r\n\t\t\t\t\t\t\t\t\tJ\r\n\t\t\t\t\t\t\t\t\t\tK\r\n\t\t\t\t\t\t\t\t\t\t\tL\r\n"
            u"\t\t\t\t\t\t\t\t\t\t\t\tM\r\n\t\t\t\t\t\t\t\t\t\t\t\t\tN\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\tO\r\n"
            u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tP\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tQ\r\n"
            u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tR\r\n" },
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write("data.txt", c.in);
        Outline tree;
        tree.LoadFromFile(path);
        tree.SaveToFile(path);
        // An empty tree is no exception to the mark: its file is the two mark bytes and nothing
        // else.
        EXPECT_EQ(TempFolder::read(path), utf16le(c.out, true));
    }
}

TEST(OutlineSave, CreateErrorNamesTheFullPathAndTheCause)
{
    TempFolder dir;
    Outline tree;
    tree.append(0, u"A");
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    try {
        tree.SaveToFile(QStringLiteral("no/such/folder/data.txt"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The part that does not exist is added by hand, because canonicalPath() gives an empty
        // string for a missing path.
        const QString full = QDir(dir.path()).canonicalPath() + QStringLiteral("/no/such/folder/data.txt");
        EXPECT_EQ(e.message(),
            QStringLiteral("Cannot create file \"%1\". %2").arg(full, QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
    QDir::setCurrent(old);
}

TEST(OutlineSave, KeepsThePermissionBits)
{
    TempFolder dir;
    const QString path = dir.write("data.txt", "A\n");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a save that
    // replaces the file without carrying its mode over would show up.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    Outline tree;
    tree.LoadFromFile(path);
    tree.SaveToFile(path);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), QStringList { "data.txt" });
}

// The child process tries the write under a file-size limit and reports the message through a pipe.
TEST(OutlineSave, FailedWriteLeavesTheOldFileWhole)
{
    TempFolder dir;
    const std::string old = utf16le(u"Old\r\n\tcontent=p1.jpg\r\n", true);
    const QString path = dir.write("data.txt", old);
    Outline tree;
    // Each line takes 41 characters and a CR LF, 86 bytes in UTF-16, so the whole is about 172,000
    // bytes. The limit of 4096 is passed within the 48th line, well after writing has begun.
    for (int i = 0; i < 2000; ++i)
        tree.append(0, u"a line long enough to pass the limit soon");

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // By default SIGXFSZ kills the process that passes the limit. Ignored, it lets the write
        // fail with EFBIG, which the save can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Sets the hard limit too, which an ordinary process cannot raise again; this is why the
        // save runs in a child. The limit concerns files, so the message still passes through the
        // pipe.
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string message = "no error";
        try {
            tree.SaveToFile(path);
        } catch (const Error& e) {
            message = e.message().toStdString();
        }
        (void)!::write(fds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's own write end must be closed before this loop: read() returns 0 only when no
    // write end is open, and the loop would otherwise wait forever.
    std::string message;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        message.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells a normal exit from death by a signal, which would leave an empty or partial message
    // behind.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(message,
        QStringLiteral("Cannot create file \"%1\". %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)))
            .toStdString());
    EXPECT_EQ(TempFolder::read(path), old);
    EXPECT_EQ(dir.entries(), QStringList { "data.txt" }); // no temporary file left
}

TEST(OutlineSave, FailedWriteInALockedFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere; the file-size test covers a failed write";
    TempFolder dir;
    QDir(dir.path()).mkdir("locked");
    const QString path = dir.path("locked/data.txt");
    {
        // The inner block closes the file, and so flushes "old" to disk, before the modes change
        // and the save is tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QByteArray folder = QFile::encodeName(dir.path("locked"));
    // Both ways to save are shut: this mode forbids rewriting the file in place, and the folder's
    // mode below forbids creating another file beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    Outline tree;
    tree.append(0, u"new");
    // EXPECT and not ASSERT, so that the folder's mode is restored even when this fails; without
    // write permission on the folder its contents could not be deleted.
    EXPECT_THROW(tree.SaveToFile(path), Error);
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(TempFolder::read(path), "old");
}

TEST(OutlineTree, AppendSetTextTruncate)
{
    Outline tree;
    // The level rule of the loader holds for append() too: an empty tree takes only level 0, and
    // after A at level 0 the next node may be at 1 but not at 2.
    EXPECT_THROW(tree.append(1, u"x"), std::invalid_argument);
    tree.append(0, u"A");
    EXPECT_THROW(tree.append(2, u"x"), std::invalid_argument);
    tree.append(1, u"B");
    tree.append(2, u"C");
    tree.append(0, u"D");
    // Asks for children before the next append on purpose: whatever is worked out here must not be
    // reused once node 3 has gained node 4.
    EXPECT_EQ(tree.childCount(-1), 2);
    tree.append(1, u"E"); // invalidates the child index
    EXPECT_EQ(tree.childCount(3), 1);
    EXPECT_EQ(tree.child(3, 0), 4);
    EXPECT_EQ(tree.row(4), 0);
    EXPECT_EQ(tree.parent(4), 3);

    tree.setText(1, u"Bee");
    EXPECT_EQ(tree.text(1), u"Bee");
    // Writing the new text must not spoil its source, even if the storage that the view points
    // into moves or is overwritten.
    tree.setText(2, tree.text(1)); // a view into the tree's own texts
    EXPECT_EQ(tree.text(2), u"Bee");
    tree.truncateText(2, 1);
    EXPECT_EQ(tree.text(2), u"B");
    // A length beyond the end leaves the text alone; truncating never makes it longer.
    tree.truncateText(2, 10);
    EXPECT_EQ(tree.text(2), u"B");
    tree.extendText(2, u'=', u"ee");
    EXPECT_EQ(tree.text(2), u"B=ee");
    tree.setData(2, 7);
    EXPECT_EQ(tree.data(2), 7);

    // Copies must be independent: changing one tree's text may not show in the other, even if they
    // share storage until then.
    Outline copy = tree;
    copy.setText(0, u"changed");
    EXPECT_EQ(tree.text(0), u"A");
    EXPECT_EQ(copy.text(0), u"changed");

    tree.clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.childCount(-1), 0);
    // A cleared tree counts as completely loaded, unlike one whose load failed.
    EXPECT_TRUE(tree.loadCompleted());
    EXPECT_EQ(tree.serialize(), "\xFF\xFE");
}

// Cutting "Note=p1.jpg|1|2|" to 4 characters may leave the rest in storage, so putting the same
// record back can merely lengthen the text again. The callers must see the same result whether
// characters are reused or copied.
TEST(OutlineTree, ExtendTextReusesOrCopies)
{
    TempFolder dir;
    Outline tree;
    tree.LoadFromFile(dir.write("data.txt", "Note=p1.jpg|1|2|\nHead\n"));
    tree.truncateText(0, 4);
    tree.truncateText(1, 4);
    tree.extendText(0, u'=', u"p1.jpg|1|2|"); // the stored characters read so
    tree.extendText(1, u'=', u"p1.jpg|1|2|"); // they do not: a line end follows
    EXPECT_EQ(tree.text(0), u"Note=p1.jpg|1|2|");
    EXPECT_EQ(tree.text(1), u"Head=p1.jpg|1|2|");
    tree.truncateText(0, 4);
    // Differs from the stored record at its second character, so lengthening the old text would
    // wrongly bring back p1.jpg.
    tree.extendText(0, u'=', u"p2.jpg");
    EXPECT_EQ(tree.text(0), u"Note=p2.jpg");
}

// Random bytes never crash the reader; what loads saves and loads back to the same nodes. A short
// seeded run, each round behind one of the four marks in turn so that every decoder sees the bytes
// that steer the reader (line ends, separators, NUL, levels); the outline fuzz target explores the
// rest without a disk write per input.
TEST(OutlineLoad, RandomBytes)
{
    TempFolder dir;
    // A fixed seed gives the same inputs on each run. The generator's sequence is set by the C++
    // standard, and taking remainders avoids the distributions, whose results may differ between
    // libraries.
    std::mt19937 random(1509);
    const char alphabet[] = { 'A', 'b', '=', '|', '\t', ' ', '\r', '\n', '\0', char(0xFF), char(0xFE), char(0xEF),
        char(0xBB), char(0xBF), char(0xE2), char(0x80), char(0xA8), char(0xD8), char(0xDC), char(0x20) };
    const std::string marks[] = { "", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF" };
    int loaded = 0, refused = 0;
    for (int round = 0; round < 64; ++round) {
        std::string data = marks[round % 4];
        // From 0 to 39 bytes, so a mark with nothing after it can occur as well.
        const int n = int(random() % 40);
        for (int k = 0; k < n; ++k)
            data += alphabet[random() % sizeof alphabet];
        const QString path = dir.write("data.txt", data);
        Outline tree;
        try {
            tree.LoadFromFile(path);
        } catch (const Error& e) {
            // A level that is too deep is the only reason to refuse a readable file; bad encoding
            // must be replaced or kept, never reported.
            ASSERT_TRUE(e.message().startsWith("Invalid level (")) << e.message().toStdString();
            ASSERT_FALSE(tree.loadCompleted());
            ++refused;
            continue;
        }
        ++loaded;
        const Nodes before = nodesOf(tree);
        // The length 4 is needed to include the NUL in the set; without it the literal would end
        // there. A line end left inside a text would split the node in two after a save.
        for (const auto& [depth, text] : before)
            ASSERT_EQ(text.find_first_of(std::u16string(u"\r\n\u2028\0", 4)), std::u16string::npos);
        tree.SaveToFile(path);
        Outline again;
        ASSERT_NO_THROW(again.LoadFromFile(path));
        // Compares nodes, not bytes, because saving changes the encoding, line ends and
        // indentation of the random input.
        ASSERT_EQ(nodesOf(again), before) << "round " << round;
    }
    // The seed gives both outcomes; a change of alphabet or seed that loses one is seen here.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
