// SPDX-License-Identifier: GPL-3.0-or-later
// The document commands: the command lines they print and the targets they open.
#include "links/documentcommand.h"
#include "platform/error.h"
#include "support/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace vorundel;

namespace {

// Checks document commands as plain values, without launching anything. Small functions build a
// command from a volume index, a page image name, a help file or a service address, some with a
// numeric page tag. The tests then read the command back three ways: as a printed Windows command
// line, as its separate fields, and as the target to open under a given folder. The first is
// table-driven through the struct below; the others use local tables. Only the last test touches
// the disk, in a temporary folder of its own.
struct CommandCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters and digits.
    const char* name;
    // Built along with the table's values, before the test body runs.
    DocumentCommand command;
    const char* commandLine;
};

class CommandLineTable : public ::testing::TestWithParam<CommandCase> { };

TEST_P(CommandLineTable, PrintsTheWindowsCommandLine)
{
    EXPECT_EQ(GetParam().command.commandLine(), QString::fromUtf8(GetParam().commandLine));
}

// Volume indexes count from 0 and file names from 1, so index 9 gives zemorin10. A page image name
// loses its last four characters whatever they are: "b.jpg" leaves "b", while "a.jp" leaves
// nothing. Tags are page times four plus column: 229 = 57 * 4 + 1 is printed as 0057a in a help
// topic and as 005701 in the service link.
INSTANTIATE_TEST_SUITE_P(Commands, CommandLineTable,
    ::testing::Values(CommandCase { "ButtonA", volumeCommand(0), "cmd /c start pdf\\zemorin1.pdf" },
        CommandCase { "ButtonC", volumeCommand(2), "cmd /c start pdf\\zemorin3.pdf" },
        CommandCase { "ButtonJ", volumeCommand(9), "cmd /c start pdf\\zemorin10.pdf" },
        CommandCase { "Readme", readmeCommand(), "cmd /c start readme.html" },
        CommandCase { "PagePdf", pagePdfCommand(QStringLiteral("A0012.jpg")), "cmd /c start pdf\\A0012.pdf" },
        CommandCase { "PagePdfFiveChars", pagePdfCommand(QStringLiteral("b.jpg")), "cmd /c start pdf\\b.pdf" },
        CommandCase { "PagePdfFourChars", pagePdfCommand(QStringLiteral("a.jp")), "cmd /c start pdf\\.pdf" },
        CommandCase { "PagePdfEmpty", pagePdfCommand(QString()), "cmd /c start pdf\\.pdf" },
        CommandCase {
            "HelpPage57a", helpTopicCommand(QStringLiteral("T25n1509.chm"), 229), "hh T25n1509.chm::/T250057a.htm" },
        CommandCase {
            "HelpPage102c", helpTopicCommand(QStringLiteral("T25n1509.chm"), 411), "hh T25n1509.chm::/T250102c.htm" },
        CommandCase { "HelpPage7b", helpTopicCommand(QStringLiteral("other.chm"), 30), "hh other.chm::/T250007b.htm" },
        CommandCase { "SearchPage57a", searchServiceCommand(QString::fromLatin1(kDefaultServiceAddress), 229),
            "cmd /c start http://127.0.0.1:8080/ardexon/taishorefer.csp?taisho_link=25005701" },
        CommandCase { "SearchPage102c", searchServiceCommand(QString::fromLatin1(kDefaultServiceAddress), 411),
            "cmd /c start http://127.0.0.1:8080/ardexon/taishorefer.csp?taisho_link=25010203" }),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(DocumentCommand, HelpTopicKeepsFileAndTopicApart)
{
    // The folder in the file name must stay in the target, backslash included; only the printed
    // command line joins file and topic with "::/".
    const DocumentCommand c = helpTopicCommand(QStringLiteral("help\\T25n1509.chm"), 411);
    EXPECT_EQ(c.kind, DocumentCommand::Kind::HelpTopic);
    EXPECT_EQ(c.target, QStringLiteral("help\\T25n1509.chm"));
    EXPECT_EQ(c.topic, QStringLiteral("T250102c.htm"));
    EXPECT_FALSE(c.isWebAddress());
}

TEST(DocumentCommand, WebAddressesAreOnlyStartCommandsWithAScheme)
{
    EXPECT_TRUE(searchServiceCommand(QStringLiteral("http://127.0.0.1:8080"), 229).isWebAddress());
    // The scheme is matched without regard to case.
    EXPECT_TRUE(searchServiceCommand(QStringLiteral("HTTPS://example.org"), 229).isWebAddress());
    EXPECT_FALSE(readmeCommand().isWebAddress());
    // The name starts with "http", but the target is a path under pdf and has no scheme.
    EXPECT_FALSE(pagePdfCommand(QStringLiteral("http.jpg")).isWebAddress());
    // A drive letter is no scheme.
    EXPECT_FALSE((DocumentCommand { DocumentCommand::Kind::Start, QStringLiteral("c:\\x.pdf"), {} }).isWebAddress());
}

TEST(DocumentCommand, OnlyHttpAndHttpsServiceAddressesAreOpened)
{
    struct Case {
        const char* address;
        bool opened;
    };
    // The service path is appended to the address, so a trailing "#" or "//" would turn it into a
    // fragment or a script comment. The scheme must therefore be refused before anything is
    // joined. A scheme without "//" and a leading space are refused too, not repaired.
    const Case cases[] = {
        { "http://127.0.0.1:8080", true },
        { "HTTPS://example.org", true },
        { "file:///etc/passwd#", false },
        { "file:///proc/self/cwd/x.desktop#", false },
        { "javascript:alert(1)//", false },
        { "127.0.0.1:8080", false }, // no scheme: it would be taken for a file of the collection
        { "http:127.0.0.1", false },
        { " http://127.0.0.1", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        // Both outcomes are checked: a refused address that returns a command fails on the first
        // expectation, and an accepted one that throws fails in the handler.
        try {
            const DocumentCommand command = searchServiceCommand(address, 229);
            EXPECT_TRUE(c.opened);
            EXPECT_TRUE(command.isWebAddress());
        } catch (const vorundel::Error& e) {
            EXPECT_FALSE(c.opened);
            // The message must name the setting and quote the rejected value, so that the user can
            // find the entry to correct.
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"service\" in section \"taisho\"")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(address)));
        }
    }
}

TEST(DocumentCommand, ResolvedTargetIsOneAbsolutePathUnderTheProgramFolder)
{
    // The files need not exist here: names that match nothing on disk come back as spelled, with
    // backslashes turned into slashes. A help file given by absolute path ignores this folder, and
    // a web address passes through unchanged.
    const QString folder = QStringLiteral("/opt/vorundel");
    struct {
        DocumentCommand command;
        const char* expected;
    } const cases[] = {
        { volumeCommand(2), "/opt/vorundel/pdf/zemorin3.pdf" },
        { readmeCommand(), "/opt/vorundel/readme.html" },
        { pagePdfCommand(QStringLiteral("A0012.jpg")), "/opt/vorundel/pdf/A0012.pdf" },
        // A name that looks like an option still becomes a path, never an argument of its own kind.
        { pagePdfCommand(QStringLiteral("-n x.jpg")), "/opt/vorundel/pdf/-n x.pdf" },
        { helpTopicCommand(QStringLiteral("T25n1509.chm"), 229), "/opt/vorundel/T25n1509.chm" },
        { helpTopicCommand(QStringLiteral("help\\T25n1509.chm"), 229), "/opt/vorundel/help/T25n1509.chm" },
        { helpTopicCommand(QStringLiteral("/srv/canon/T25n1509.chm"), 229), "/srv/canon/T25n1509.chm" },
        { searchServiceCommand(QStringLiteral("http://127.0.0.1:8080"), 411),
            "http://127.0.0.1:8080/ardexon/taishorefer.csp?taisho_link=25010203" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command.resolvedTarget(folder), QString::fromUtf8(c.expected)) << c.expected;
    // A trailing slash on the folder must not be doubled in the result.
    EXPECT_EQ(volumeCommand(0).resolvedTarget(QStringLiteral("/opt/vorundel/")),
        QStringLiteral("/opt/vorundel/pdf/zemorin1.pdf"));
}

TEST(DocumentCommand, ResolvedTargetIsTheNameOnDisk)
{
    // The opener and the help window are case-sensitive; the collection was named on Windows.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The help file exists twice, in the root and in Help, with different capitals, so a lookup in
    // the wrong folder would show in the result.
    for (const char* name :
        { "PDF/Zemorin3.PDF", "PDF/A0012.PDF", "T25N1509.CHM", "Help/t25n1509.chm", "ReadMe.html" }) {
        // Opening a file for writing doesn't create its parent folder, so that is made first.
        QDir().mkpath(QFileInfo(dir.filePath(QLatin1String(name))).path());
        QFile f(dir.filePath(QLatin1String(name)));
        // Opening creates an empty file, which is enough because only names are compared.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Each part of the path is matched separately: for the missing volume 10 the folder still
    // becomes PDF, while the file name keeps the command's spelling.
    struct {
        DocumentCommand command;
        const char* expected;
    } const cases[] = {
        { volumeCommand(2), "PDF/Zemorin3.PDF" }, { readmeCommand(), "ReadMe.html" },
        { pagePdfCommand(QStringLiteral("a0012.jpg")), "PDF/A0012.PDF" },
        { helpTopicCommand(QStringLiteral("T25n1509.chm"), 229), "T25N1509.CHM" },
        { helpTopicCommand(QStringLiteral("help\\T25N1509.CHM"), 229), "Help/t25n1509.chm" },
        { volumeCommand(9), "PDF/zemorin10.pdf" }, // missing: as spelled, for the opener to report
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command.resolvedTarget(dir.path()), dir.filePath(QLatin1String(c.expected))) << c.expected;
}

} // namespace
