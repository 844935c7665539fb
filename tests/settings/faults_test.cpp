// SPDX-License-Identifier: GPL-3.0-or-later
// zemorin100.ini under faults: a full disk, a folder the user may not write, a read-only medium,
// a folder in the file's place, and values longer than a read can hold.
#include "settings/inifile.h"

#include "platform/error.h"

#include "support/childprocess.h"
#include "support/tempfolder.h"
#include "support/text.h"

using namespace vorundel;
using namespace vorundel::test;
namespace fs = std::filesystem;

namespace {

// checkOldValues compares against the 300 and 90 written here, so these have to change together.
const std::string kSettings = "[system]\r\nimgfolder=scans\\\r\n[window]\r\ntv.width=300\r\npanel2.height=90\r\n";

// Empty when the window keys still read as kSettings has them.
std::string checkOldValues(const IniFile& ini)
{
    // The default of -1 is not in the file, so a key that can no longer be read shows up as a
    // mismatch.
    const int width = ini.ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), -1);
    const int height = ini.ReadInteger(QStringLiteral("window"), QStringLiteral("panel2.height"), -1);
    if (width != 300 || height != 90)
        return "reads after the failed write gave " + std::to_string(width) + " and " + std::to_string(height);
    return {};
}

// Empty when the exit write of the splitter position fails with the reader's message and leaves
// the file and its folder as they were.
std::string expectWriteRefused(const fs::path& file, const std::string& before, const std::vector<std::string>& keep)
{
    // The same object does the failed write and the reads after it, so anything the failure upset
    // inside it would show too.
    IniFile ini(q(file));
    // Stays in place when nothing is thrown, and then fails the comparison below with a readable
    // text.
    std::string message = "<no error>";
    try {
        ini.WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 512);
    } catch (const Error& e) {
        message = e.message().toStdString();
    }
    if (message != "Unable to write to " + file.string())
        return "expected \"Unable to write to " + file.string() + "\", got: " + message;
    if (readBytes(file) != before)
        return "the settings file changed";
    // Whatever is in the folder and not named in keep counts as a leftover of the failed write,
    // such as a temporary file.
    if (const auto stray = strayFiles(file.parent_path(), keep); !stray.empty())
        return "the failed write left " + stray.front() + " behind";
    // An empty before stands for a settings file that did not exist, so there are no old values to
    // read back.
    return before.empty() ? std::string() : checkOldValues(ini);
}

} // namespace

TEST(SettingsFaults, FullDiskKeepsTheOldFile)
{
    // Hand-edited settings with a long comment, so the rewrite needs more than the limit allows.
    const std::string before = "; " + std::string(20000, '-') + "\r\n" + kSettings;
    const struct {
        const char* what;
        // Chooses between filling a small disk of its own and capping the size of files.
        bool ownDisk;
    } cases[] = { { "file size limit (EFBIG)", false }, { "full tmpfs (ENOSPC)", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path file = folder / "zemorin100.ini";
        // The helpers and this function share one convention: an empty string is success, any
        // other text is the reason for failure.
        EXPECT_IN_CHILD([&]() -> std::string {
            if (c.ownDisk)
                if (auto e = mountSmallDisk(folder.dir(), "64k"); !e.empty())
                    return e;
            // The order matters. A mount made later would hide this file, and a limit of 4096 set
            // earlier would stop the test from writing its own 20,000 and more bytes.
            writeBytes(file, before);
            if (c.ownDisk)
                fillDisk(folder / "filler");
            else if (auto e = limitFileSize(4096); !e.empty())
                return e;
            // The filler names only occur on the small disk; allowing them in the other case does
            // no harm.
            return expectWriteRefused(file, before, { "zemorin100.ini", "filler", "filler.tail" });
        });
    }
}

TEST(SettingsFaults, FolderTheUserMayNotWrite)
{
    TempFolder folder; // root's, 0755: "nobody" may read and enter, not create
    const fs::path file = folder / "zemorin100.ini";
    const struct {
        const char* what;
        bool fileExists;
        bool fileIsTheirs;
        bool writes;
    } cases[] = {
        { "no settings file yet", false, false, false },
        { "a settings file that is not theirs", true, false, false },
        { "their own settings file: edited in place", true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder, so the file of the round before has to go first.
        fs::remove(file);
        if (c.fileExists)
            writeBytes(file, kSettings);
        // Only root can give a file away. Without root the file already belongs to the test user,
        // which is what this case needs.
        if (c.fileIsTheirs && ::geteuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        // Without root the test user owns the folder, so the write bits are taken away instead.
        // They return after the child is done, or the next round could not replace the file.
        if (::geteuid() != 0)
            ::chmod(folder.dir().c_str(), 0555);
        EXPECT_IN_CHILD([&]() -> std::string {
            // A file written without root always belongs to the test user, so this case cannot be
            // set up.
            if (::geteuid() != 0 && c.fileExists && !c.fileIsTheirs)
                return "SKIP: needs root to prepare a file the test user does not own";
            if (auto e = becomeNobody(); !e.empty())
                return e;
            if (!c.writes)
                return expectWriteRefused(file, c.fileExists ? kSettings : std::string(), { "zemorin100.ini" });
            // No new file can be made in this folder, so a write that only knew how to replace the
            // file by another would fail here. A changed key and an untouched one are both read
            // back.
            IniFile ini(q(file));
            ini.WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 512);
            if (ini.ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), -1) != 512
                || ini.ReadString(QStringLiteral("system"), QStringLiteral("imgfolder"), {})
                    != QStringLiteral("scans\\"))
                return "the in-place edit lost or missed a key";
            return {};
        });
        ::chmod(folder.dir().c_str(), 0755);
    }
}

TEST(SettingsFaults, ReadOnlyMediumIsReadButRefusesWrites)
{
    TempFolder folder;
    const fs::path file = folder / "zemorin100.ini";
    // Written before the mount turns read-only, as it could not be afterwards.
    writeBytes(file, kSettings);
    EXPECT_IN_CHILD([&]() -> std::string {
        if (auto e = mountReadOnly(folder.dir()); !e.empty())
            return e;
        return expectWriteRefused(file, kSettings, { "zemorin100.ini" });
    });
}

TEST(SettingsFaults, FolderInPlaceOfTheSettingsFile)
{
    TempFolder folder;
    const fs::path file = folder / "zemorin100.ini";
    fs::create_directory(file);
    // Shows at the end that the failed write neither emptied nor replaced the folder.
    writeBytes(file / "inside.txt", "kept");

    IniFile ini(q(file));
    // Reading does not report the folder as an error; it falls back to the caller's default, as
    // for a missing file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("system"), QStringLiteral("imgfolder"), QStringLiteral("img\\")),
        QStringLiteral("img\\"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 480), 480);
    try {
        ini.WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 512);
        ADD_FAILURE() << "writing over a folder did not fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + q(file));
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(readBytes(file / "inside.txt"), "kept");
    EXPECT_EQ(strayFiles(folder.dir(), { "zemorin100.ini" }), std::vector<std::string>());
}

// A 5,000-character value written by hand or by a write reads as its first 2047 characters (not
// bytes: these take three each in the file), and the keys around it survive.
TEST(SettingsFaults, ValuesLongerThanAReadHolds)
{
    TempFolder folder;
    const fs::path file = folder / "zemorin100.ini";
    writeBytes(file, kSettings);
    // Each character takes three bytes in UTF-8, 15,000 in all, so a limit counted in bytes would
    // cut far too early.
    const QString longValue(5000, QChar(0x6B63));
    IniFile ini(q(file));
    // This write has to add a new section, while the next one replaces the short value "scans\" in
    // place.
    ini.WriteString(QStringLiteral("taisho"), QStringLiteral("chm"), longValue);
    ini.WriteString(QStringLiteral("system"), QStringLiteral("imgfolder"), longValue);

    for (const auto& [section, key] : { std::pair { "taisho", "chm" }, std::pair { "system", "imgfolder" } })
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), {}), longValue.left(2047))
            << key;
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), -1), 300);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("window"), QStringLiteral("panel2.height"), -1), 90);
    // An edit elsewhere has to find its way past both long lines and leave them readable.
    ini.WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 640);
    EXPECT_EQ(ini.ReadString(QStringLiteral("system"), QStringLiteral("imgfolder"), {}), longValue.left(2047));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("window"), QStringLiteral("tv.width"), -1), 640);
}
