// SPDX-License-Identifier: GPL-3.0-or-later
// The maintainer tool, run as a program: exit codes, counts, JSON lines, rewriting.
#include "index/testfiles.h"
#include "support/windowstext.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace vorundel::test;

namespace {

// Runs the built vorundel-index as a child process and compares its exit code, both output streams
// and the bytes it leaves on disk. The tests write their input into the fixture's temporary
// folder, pass the arguments to run() and judge the Result it returns. The exit codes they expect
// are 0 for success, 1 for a file that cannot be loaded or written, and 2 for wrong usage. Where a
// rewrite must be refused, the old content is read back or the folder listed, to show that nothing
// changed.
struct Result {
    // Stays -1 unless the program ended normally, so a crash or a timeout matches none of the
    // expected codes 0, 1 and 2.
    int exitCode = -1;
    std::string out, err;
};

class VorundelIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because QCoreApplication keeps a reference to argc and uses argv for as long as
        // it lives, which is beyond this function.
        static int argc = 1;
        static char name[] = "test_tools";
        static char* argv[] = { name, nullptr };
        // Qt allows one application object per process, so an existing one is kept. The new one is
        // not deleted and serves until the process ends.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    // Blocks until the tool has ended. A failure to start or finish does not fail the test here:
    // it comes back as exit code -1 with the reason in err, which the callers' expectations then
    // show.
    static Result run(const QStringList& arguments)
    {
        QProcess p;
        p.start(QStringLiteral(VORUNDEL_BUILD_DIR "/vorundel-index"), arguments);
        Result r;
        // Allows 10 seconds to start and 60 to finish, so a hanging tool fails its test instead of
        // blocking the whole run.
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
            r.err = "did not run: " + p.errorString().toStdString();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
        // Copied by length, so a zero byte in the output would not cut the text short.
        r.out.assign(out.constData(), std::size_t(out.size()));
        r.err.assign(err.constData(), std::size_t(err.size()));
        return r;
    }

    // Splits at each newline without adding an empty entry for the final one: "a\nb\n" gives a and
    // b. A last line that lacks its newline is still returned.
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            // Without a further newline, end is npos and the count npos - at is still huge, so
            // substr takes the rest of the text.
            out.push_back(text.substr(at, end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so files written by one test are not
    // listed in another's folder.
    TempFolder dir;
};

// Tabs give the depth and "=" separates a note's text from its record. Intro and Part B have no
// "=" and count as headings; Note 1 and Note 2 are the two notes.
const std::string kFourLines = "Intro\r\nNote 1=p1.jpg|10|20|\r\n\tPart B\r\n\t\tNote 2=p2.jpg\r\n";

} // namespace

TEST_F(VorundelIndex, Help)
{
    for (const QStringList& args : { QStringList { "--help" }, QStringList { "-h" } }) {
        const Result r = run(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("Usage: vorundel-index"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    for (const char* command : { "check", "dump", "rewrite" }) {
        SCOPED_TRACE(command);
        const Result r = run({ command, "--help" });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find(std::string("Usage: vorundel-index ") + command), std::string::npos) << r.out;
        // --help wins wherever it stands, and nothing is read or written.
        EXPECT_EQ(run({ command, dir.path("missing.txt"), "--help" }).exitCode, 0);
    }
}

TEST_F(VorundelIndex, UsageErrors)
{
    const QString file = dir.write("data.txt", kFourLines);
    // In turn: no command, an unknown command, no file, an unknown option, one file too many for
    // check and for dump, no file for rewrite, three files where it takes at most two, and an
    // option without a command.
    const QStringList cases[] = {
        {},
        { "frobnicate", file },
        { "check" },
        { "check", "--verbose", file },
        { "check", file, file },
        { "dump", file, file },
        { "rewrite" },
        { "rewrite", file, dir.path("a.txt"), dir.path("b.txt") },
        { "-x" },
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Result r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("Usage: vorundel-index"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(TempFolder::read(file), kFourLines);
    // Neither a.txt nor b.txt may appear: the arguments are rejected before any output is created.
    EXPECT_EQ(dir.entries(), QStringList { "data.txt" });
}

TEST_F(VorundelIndex, CheckCounts)
{
    const Result r = run({ "check", dir.write("data.txt", kFourLines) });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "4 nodes, 2 headings, 2 notes\nnarrow text read as UTF-8\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(TempFolder::read(dir.path("data.txt")), kFourLines) << "check writes nothing";

    EXPECT_EQ(
        run({ "check", dir.write("empty.txt", "") }).out, "0 nodes, 0 headings, 0 notes\nnarrow text read as UTF-8\n");
    // A file whose name starts with "-" after "--".
    dir.write("-odd.txt", "A=x.jpg\n");
    EXPECT_EQ(
        run({ "check", "--", dir.path("-odd.txt") }).out, "1 nodes, 0 headings, 1 notes\nnarrow text read as UTF-8\n");
}

TEST_F(VorundelIndex, CheckReportsTheReadersErrors)
{
    Result r = run({ "check", dir.path("missing.txt") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err, "Cannot open file \"" + dir.path("missing.txt").toStdString() + "\". " + std::strerror(ENOENT) + "\n");

    // B has one tab and C three. A line may go only one level deeper than the line before it, so
    // level 3 directly after level 1 is an error.
    r = run({ "check", dir.write("data.txt", "A\n\tB\n\t\t\tC\n") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Invalid level (3) for item \"C\"\n");
}

TEST_F(VorundelIndex, DumpLines)
{
    const Result r = run({ "dump", dir.write("data.txt", kFourLines) });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A note's data is its own index, a heading's is -1. A heading shows the record of the last
    // note before it: Part B repeats p1.jpg|10|20|, while Intro has no note before it and stays
    // empty. Coordinates absent from a record come out as 0, as for Note 2.
    EXPECT_EQ(lines(r.out),
        (std::vector<std::string> {
            R"({"index":0,"depth":0,"data":-1,"text":"Intro","record":"","image":"","x":0,"y":0})",
            R"({"index":1,"depth":0,"data":1,"text":"Note 1","record":"p1.jpg|10|20|","image":"p1.jpg","x":10,"y":20})",
            R"({"index":2,"depth":1,"data":-1,"text":"Part B","record":"p1.jpg|10|20|","image":"p1.jpg","x":10,"y":20})",
            R"({"index":3,"depth":2,"data":3,"text":"Note 2","record":"p2.jpg","image":"p2.jpg","x":0,"y":0})",
        }));
}

TEST_F(VorundelIndex, DumpEscapesStrings)
{
    // UTF-16 so that every character reaches the tool as it is: quote, backslash, controls,
    // CJK, a pair and a lone surrogate.
    const std::u16string text = u"say \"hi\"\\ \x01\x1F\x7F 中 \U0001F600 \xD800!";
    const QString file = dir.write("data.txt", utf16le(text + u"=img\t1.jpg|1|2|", true));
    const Result r = run({ "dump", file });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
        "{\"index\":0,\"depth\":0,\"data\":0,\"text\":\"say \\\"hi\\\"\\\\ \\u0001\\u001f\x7F \xE4\xB8\xAD "
        "\xF0\x9F\x98\x80 "
        "\\ud800!\",\"record\":\"img\\u00091.jpg|1|2|\",\"image\":\"img\\u00091.jpg\",\"x\":1,\"y\":2}\n");
    // And it is JSON.
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject o = doc.object();
    // The eight keys are index, depth, data, text, record, image, x and y. A new field in the dump
    // has to be counted here too.
    EXPECT_EQ(o.keys().size(), 8);
    EXPECT_EQ(o.value("record").toString(), QStringLiteral("img\t1.jpg|1|2|"));
    EXPECT_EQ(o.value("x").toInt(), 1);
}

TEST_F(VorundelIndex, DumpAfterALevelErrorShowsTheNodesReadSoFar)
{
    const Result r = run({ "dump", dir.write("data.txt", "A=a.jpg\n\tB\n\t\t\tC\nD\n") });
    EXPECT_EQ(r.exitCode, 1);
    // A and B precede the faulty line and are printed although the exit code is 1. D is well
    // formed but comes after C, where reading stopped, so it is missing.
    EXPECT_EQ(lines(r.out),
        (std::vector<std::string> {
            R"({"index":0,"depth":0,"data":0,"text":"A","record":"a.jpg","image":"a.jpg","x":0,"y":0})",
            R"({"index":1,"depth":1,"data":-1,"text":"B","record":"a.jpg","image":"a.jpg","x":0,"y":0})",
        }));
    EXPECT_EQ(r.err, "Invalid level (3) for item \"C\"\n");

    const Result missing = run({ "dump", dir.path("missing.txt") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Cannot open file \""), std::string::npos);
}

TEST_F(VorundelIndex, RewriteToAnotherFile)
{
    const QString file = dir.write("data.txt", kFourLines);
    const QString out = dir.write("out.txt", "old content");
    const Result r = run({ "rewrite", file, out });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The rewrite stores each node's record in its own line: Part B gains the p1.jpg record it had
    // inherited, and Intro gets a bare "=" because it had none. The output is UTF-16LE although
    // the input was narrow text.
    EXPECT_EQ(TempFolder::read(out),
        utf16le(u"Intro=\r\nNote 1=p1.jpg|10|20|\r\n\tPart B=p1.jpg|10|20|\r\n\t\tNote 2=p2.jpg\r\n", true));
    EXPECT_EQ(TempFolder::read(file), kFourLines);

    // OUT is written whatever its mode bits say: it is a new file, not the reader's index.
    const QString created = dir.path("created.txt");
    EXPECT_EQ(run({ "rewrite", file, created }).exitCode, 0);
    EXPECT_EQ(TempFolder::read(created), TempFolder::read(out));
}

TEST_F(VorundelIndex, RewriteInPlace)
{
    const QString file = dir.write("data.txt", kFourLines);
    const Result r = run({ "rewrite", file });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string once = TempFolder::read(file);
    EXPECT_EQ(
        once, utf16le(u"Intro=\r\nNote 1=p1.jpg|10|20|\r\n\tPart B=p1.jpg|10|20|\r\n\t\tNote 2=p2.jpg\r\n", true));
    // A second rewrite changes nothing: every node is a note now.
    EXPECT_EQ(run({ "rewrite", file }).exitCode, 0);
    EXPECT_EQ(TempFolder::read(file), once);
    // Each line now has a "=", so no headings are left. The line about narrow text is gone because
    // the file is UTF-16 by now.
    EXPECT_EQ(run({ "check", file }).out, "4 nodes, 0 headings, 4 notes\n");
}

TEST_F(VorundelIndex, RewriteLeavesAReadOnlyFileAlone)
{
    const QString file = dir.write("data.txt", kFourLines);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const Result r = run({ "rewrite", file });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_EQ(TempFolder::read(file), kFourLines);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mode must still be 0444, which would also reveal a file replaced by a new one with other
    // permissions.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ::chmod(QFile::encodeName(file).constData(), 0644);
}

TEST_F(VorundelIndex, RewriteWritesNothingAfterALoadError)
{
    const std::string broken = "A=a.jpg\n\tB\n\t\t\tC\n";
    const QString file = dir.write("data.txt", broken);
    Result r = run({ "rewrite", file });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Invalid level (3) for item \"C\"\n");
    EXPECT_EQ(TempFolder::read(file), broken);

    r = run({ "rewrite", file, dir.path("out.txt") });
    EXPECT_EQ(r.exitCode, 1);
    // The listing shows that out.txt was not even created empty, and that no temporary file was
    // left behind.
    EXPECT_EQ(dir.entries(), QStringList { "data.txt" });

    r = run({ "rewrite", dir.path("missing.txt"), dir.path("out.txt") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(dir.entries(), QStringList { "data.txt" });
}

TEST_F(VorundelIndex, RewriteReportsAFailedWrite)
{
    const QString file = dir.write("data.txt", kFourLines);
    // The parent folders do not exist and the tool is not expected to make them, so creating the
    // file fails with ENOENT.
    const QString out = dir.path("no/such/folder/out.txt");
    const Result r = run({ "rewrite", file, out });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Cannot create file \"" + out.toStdString() + "\". " + std::strerror(ENOENT) + "\n");
}

TEST_F(VorundelIndex, NarrowFilesAndTheirCodePage)
{
    const std::string text = "第一卷\r\n\t序=A0001.jpg|350|1200|\r\n";
    const QString cp950 = dir.write("big5.txt", windowsText("CP950", text));
    // No --from here: the tool has to find out by itself that the bytes are CP950 and not UTF-8.
    Result r = run({ "check", cp950 });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "2 nodes, 1 headings, 1 notes\nnarrow text read as CP950\n");

    const QString gbk = dir.write("gbk.txt", windowsText("GBK", "简体=A0001.jpg\r\n"));
    r = run({ "dump", "--from", "GBK", gbk });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"text\":\"简体\""), std::string::npos) << r.out;
    // Covers the joined spelling --from=GBK; the dump above used two separate arguments.
    EXPECT_EQ(run({ "check", "--from=GBK", gbk }).out, "1 nodes, 0 headings, 1 notes\nnarrow text read as GBK\n");

    // Converting with --from: the result is UTF-16LE and holds every character.
    r = run({ "rewrite", "--from", "GBK", gbk, dir.path("out.txt") });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(TempFolder::read(dir.path("out.txt")), utf16le(u"简体=A0001.jpg\r\n", true));

    // An unknown code page and a --from without its value both count as usage errors, hence 2 and
    // not 1.
    EXPECT_EQ(run({ "check", "--from", "NO-SUCH-CODEPAGE", gbk }).exitCode, 2);
    EXPECT_EQ(run({ "check", gbk, "--from" }).exitCode, 2);
}

TEST_F(VorundelIndex, AFileThatDoesNotDecodeIsNeverRewritten)
{
    // In CP1252 the é is the byte 0xE9, here followed by "=" (0x3D). That is no UTF-8 continuation
    // byte, and it is too low for the second byte of a Big5 character, so neither reading fits.
    const std::string western = windowsText("CP1252", "Café=p.jpg\r\n");
    const QString file = dir.write("data.txt", western);
    Result r = run({ "check", file });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("narrow text read as UTF-8, with bytes that do not decode"), std::string::npos) << r.out;
    // Refused in place and into another file alike, since either result would have lost the é. The
    // message has to name --from, the way out that the end of this test takes.
    for (const QStringList& args :
        { QStringList { "rewrite", file }, QStringList { "rewrite", file, dir.path("out.txt") } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("--from"), std::string::npos) << r.err;
    }
    EXPECT_EQ(TempFolder::read(file), western);
    EXPECT_EQ(dir.entries(), QStringList { "data.txt" });
    EXPECT_EQ(run({ "rewrite", "--from", "CP1252", file }).exitCode, 0);
    EXPECT_EQ(TempFolder::read(file), utf16le(u"Café=p.jpg\r\n", true));
}

TEST_F(VorundelIndex, AFileMarkedUtf8ThatIsNotIsNeverRewritten)
{
    // The three leading bytes are the UTF-8 byte order mark, which contradicts the CP1252 é after
    // it. check only reports this and exits with 0; rewrite has to refuse.
    const std::string marked = "\xEF\xBB\xBF" + windowsText("CP1252", "Café=p.jpg\r\n");
    const QString file = dir.write("data.txt", marked);
    Result r = run({ "check", file });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1 nodes, 0 headings, 1 notes\nmarked as UTF-8, with bytes that are not UTF-8\n");
    r = run({ "rewrite", file });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is marked as UTF-8 but holds bytes that are not UTF-8"), std::string::npos) << r.err;
    EXPECT_EQ(TempFolder::read(file), marked);
}
