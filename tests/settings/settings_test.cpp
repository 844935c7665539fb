// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lies, and window bounds saved and restored through it.
#include "settings/settings.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorundel;

namespace {

// A program folder as the current directory and a configuration folder of its own, both put back.
class SettingsTest : public ::testing::Test {
protected:
    // The config folder inside home is only named, not made, so configDir shows whether the code
    // under test created it. The current directory and the environment belong to the whole
    // process, so TearDown has to undo each change.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(home.isValid());
        oldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(program.path()));
        // qgetenv gives an empty array both for an unset variable and for an empty one, so the
        // flag keeps the two apart for TearDown.
        hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldXdg = qgetenv("XDG_CONFIG_HOME");
        configDir = home.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir));
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test with its settings still open, and iniFile outlives the
        // fixture, so closing happens here for every test.
        CloseSettings();
        QDir::setCurrent(oldCurrent);
        if (hadXdg)
            qputenv("XDG_CONFIG_HOME", oldXdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // The chmod comes after the close, so a mode of 0444 does not hinder creating the file. An
    // ordinary user could not reopen a read-only marker, so the location test removes the old one
    // first.
    void makeMarker(mode_t mode)
    {
        const QString marker = program.filePath(QStringLiteral("zemorin100.txt"));
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(marker).constData(), mode), 0);
    }
    // An unreadable file yields a text of its own, so a failed comparison tells it apart from an
    // empty file.
    static QByteArray contentOf(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString programIni() const { return program.filePath(QStringLiteral("zemorin100.ini")); }
    QString userIni() const { return configDir + QStringLiteral("/zemorin100.ini"); }

    QTemporaryDir program;
    QTemporaryDir home;
    QString configDir;
    QString oldCurrent;
    bool hadXdg = false;
    QByteArray oldXdg;
};

// Logs every get and set, so the order of reads and applied values shows.
class FakeForm : public FormGeometry {
public:
    FakeForm(QString name, int l, int t, int w, int h)
        : name_(std::move(name))
        , v_ { l, t, w, h }
    {
    }
    QString componentName() const override { return name_; }
    int left() const override { return get(0); }
    int top() const override { return get(1); }
    int width() const override { return get(2); }
    int height() const override { return get(3); }
    void setLeft(int v) override { set(0, v); }
    void setTop(int v) override { set(1, v); }
    void setWidth(int v) override { set(2, v); }
    void setHeight(int v) override { set(3, v); }

    std::vector<int> values() const { return { v_[0], v_[1], v_[2], v_[3] }; }
    mutable QStringList log;

private:
    static constexpr const char* kNames[] = { "left", "top", "width", "height" };
    int get(int i) const
    {
        // A read is logged as "left?" and a write as "left=10"; kNames and v_ share one index
        // order.
        log << QStringLiteral("%1?").arg(QLatin1String(kNames[i]));
        return v_[i];
    }
    void set(int i, int v)
    {
        log << QStringLiteral("%1=%2").arg(QLatin1String(kNames[i])).arg(v);
        v_[i] = v;
    }
    QString name_;
    int v_[4];
};

} // namespace

TEST_F(SettingsTest, MarkerFileDecidesTheLocation)
{
    enum Marker { Writable, ReadOnly, Missing };
    const struct {
        const char* what;
        Marker marker;
        bool inProgramFolder;
    } cases[] = {
        { "writable marker", Writable, true },
        { "read-only marker", ReadOnly, false },
        { "no marker", Missing, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(program.filePath(QStringLiteral("zemorin100.txt")));
        if (c.marker != Missing)
            makeMarker(c.marker == Writable ? 0644 : 0444);
        EXPECT_EQ(settingsFilePath(), c.inProgramFolder ? programIni() : userIni());
        OpenSettings();
        ASSERT_NE(iniFile, nullptr);
        EXPECT_EQ(iniFile->path(), settingsFilePath());
        CloseSettings();
        EXPECT_EQ(iniFile, nullptr);
    }
}

TEST_F(SettingsTest, UserSettingsAndTheirFolderAreCreatedByTheFirstWrite)
{
    OpenSettings();
    EXPECT_FALSE(QFile::exists(configDir)) << "opening touches no file";
    iniFile->WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 480);
    EXPECT_EQ(contentOf(userIni()), "[window]\r\ntv.width=480\r\n");
    EXPECT_FALSE(QFile::exists(programIni()));
}

TEST_F(SettingsTest, RefusedWriteNamesTheSettingsPath)
{
    // The configuration folder cannot be made: a file stands where it should be.
    QFile blocker(configDir);
    // A plain file in the folder's place stops the creation even for root, whom permission bits
    // would not.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    OpenSettings();
    try {
        iniFile->WriteInteger(QStringLiteral("window"), QStringLiteral("tv.width"), 480);
        // Without this line a write that quietly returned would pass the test.
        FAIL() << "write did not fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + userIni());
    }
}

TEST_F(SettingsTest, RestoreAppliesEachKeyBeforeReadingTheNext)
{
    makeMarker(0644);
    QFile f(programIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section and key names differ in case from those asked for, and still match. 0x320 is
    // hexadecimal for 800, abc is no number so height keeps 4, and Other.top belongs to another
    // window, so top keeps 2.
    f.write("[Window]\nform1.LEFT=10\nForm1.width=0x320\nForm1.height=abc\nOther.top=99\n");
    f.close();
    OpenSettings();

    FakeForm form(QStringLiteral("Form1"), 1, 2, 3, 4);
    RestoreFormBounds(form);
    EXPECT_EQ(form.values(), (std::vector<int> { 10, 2, 800, 4 }));
    // Each current value is read just before its own key is applied, and a missing key still sets
    // that value back, as in top=2. Reading all four first would put the four question marks in
    // front.
    EXPECT_EQ(
        form.log, QStringList({ "left?", "left=10", "top?", "top=2", "width?", "width=800", "height?", "height=4" }));
}

TEST_F(SettingsTest, SaveWritesTheFourKeysInOrderAndRestoreReadsThemBack)
{
    OpenSettings();
    FakeForm saved(QStringLiteral("Form1"), -8, 0, 785, 501);
    SaveFormBounds(saved);
    EXPECT_EQ(
        contentOf(userIni()), "[window]\r\nForm1.left=-8\r\nForm1.top=0\r\nForm1.width=785\r\nForm1.height=501\r\n");

    // The second window's keys go behind the first's, and saving Form1 again changes left from -8
    // to 40 in its old place, with no line moved or doubled.
    FakeForm other(QStringLiteral("splashscreen"), 5, 6, 7, 8);
    SaveFormBounds(other);
    saved.setLeft(40);
    SaveFormBounds(saved);
    EXPECT_EQ(contentOf(userIni()),
        "[window]\r\nForm1.left=40\r\nForm1.top=0\r\nForm1.width=785\r\nForm1.height=501\r\n"
        "splashscreen.left=5\r\nsplashscreen.top=6\r\nsplashscreen.width=7\r\nsplashscreen.height=8\r\n");

    FakeForm restored(QStringLiteral("Form1"), 1, 1, 1, 1);
    RestoreFormBounds(restored);
    EXPECT_EQ(restored.values(), (std::vector<int> { 40, 0, 785, 501 }));
}

TEST_F(SettingsTest, BoundsWithoutOpenSettingsLeaveTheWindowAlone)
{
    // No OpenSettings call precedes this, so both functions have to do nothing when there is no
    // settings object.
    FakeForm form(QStringLiteral("Form1"), 1, 2, 3, 4);
    RestoreFormBounds(form);
    SaveFormBounds(form);
    EXPECT_EQ(form.values(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_FALSE(QFile::exists(configDir));
}
