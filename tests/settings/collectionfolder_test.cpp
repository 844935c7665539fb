// SPDX-License-Identifier: GPL-3.0-or-later
// Which collection folder an installed reader opens, and how the last one is remembered.
#include "settings/collectionfolder.h"

#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace vorundel {
namespace {

// A private configuration folder (XDG_CONFIG_HOME) and three folders: the executable's, a
// remembered one and one the user picks in the dialog.
struct Sandbox {
    Sandbox()
    {
        config = tmp.filePath("config");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const std::pair<QString*, const char*> folders[]
            = { { &exe, "exe" }, { &last, "last" }, { &picked, "picked" } };
        for (auto [folder, name] : folders) {
            *folder = tmp.filePath(name);
            QDir().mkpath(*folder);
        }
    }
    static void addIndex(const QString& folder, const char* name = "data.txt")
    {
        QFile f(folder + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Intro\r\n");
    }
    QString storedLast() const
    {
        return IniFile(config + "/vorundel/vorundel.conf").ReadString("reader", "last", "<none>");
    }

    QTemporaryDir tmp;
    QString config, exe, last, picked;
};

// Keeps the caller's XDG_CONFIG_HOME intact around every test.
class CollectionFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    bool hadConfig_ = false;
    QByteArray oldConfig_;
};

struct ChoiceCase {
    const char* name;
    bool argument; // a FOLDER was given on the command line
    bool exeHasIndex;
    bool remembered; // the config names the "last" folder
    bool lastHasIndex;
    bool userPicks; // false: the dialog is cancelled
    const char* expected; // "arg", "exe", "last" or "picked"
    bool asks; // whether the dialog is shown
};

const ChoiceCase kChoices[] = {
    // The argument wins even over a collection beside the binary, and is taken as given.
    { "argument", true, true, true, true, true, "arg", false },
    // A collection carried with its own binary wins over the remembered one.
    { "executable folder", false, true, true, true, true, "exe", false },
    { "remembered folder", false, false, true, true, true, "last", false },
    // A remembered folder whose data.txt is gone (unplugged disc) is not offered again.
    { "remembered folder lost its index", false, false, true, false, true, "picked", true },
    { "nothing remembered", false, false, false, false, true, "picked", true },
    // Cancelling goes on with the executable's folder, so its missing data.txt is reported.
    { "dialog cancelled", false, false, true, false, false, "exe", true },
};

TEST_F(CollectionFolderTest, ChoosesByRules)
{
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        ASSERT_TRUE(s.tmp.isValid());
        if (c.exeHasIndex)
            s.addIndex(s.exe);
        if (c.lastHasIndex)
            s.addIndex(s.last);
        if (c.remembered)
            rememberCollectionFolder(s.last);
        const QString argument = c.argument ? QStringLiteral("some/relative/folder") : QString();

        bool asked = false;
        const QString chosen = chooseCollectionFolder(argument, s.exe, [&] {
            asked = true;
            return c.userPicks ? s.picked : QString();
        });

        const QString expected = c.expected;
        const QString want = expected == "arg" ? argument
            : expected == "exe"                ? s.exe
            : expected == "last"               ? s.last
                                               : s.picked;
        EXPECT_EQ(chosen, want);
        EXPECT_EQ(asked, c.asks);
    }
}

TEST_F(CollectionFolderTest, AnIndexInAnotherCaseCounts)
{
    // A CD made on Windows has DATA.TXT.
    Sandbox s;
    s.addIndex(s.exe, "DATA.TXT");
    EXPECT_EQ(chooseCollectionFolder(QString(), s.exe, [] { return QStringLiteral("<asked>"); }), s.exe);
    Sandbox t;
    t.addIndex(t.last, "Data.Txt");
    rememberCollectionFolder(t.last);
    EXPECT_EQ(chooseCollectionFolder(QString(), t.exe, [] { return QStringLiteral("<asked>"); }), t.last);
}

TEST_F(CollectionFolderTest, RemembersAnAbsoluteCleanPathInTheUsersOwnConfig)
{
    Sandbox s;
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(s.last));
    rememberCollectionFolder("../picked/");
    QDir::setCurrent(cwd);

    EXPECT_EQ(s.storedLast(), QDir::cleanPath(s.picked));
    // The choice lives with the user, never in a collection's own settings.
    EXPECT_FALSE(QFile::exists(s.picked + "/zemorin100.ini"));
    EXPECT_FALSE(QFile::exists(s.last + "/zemorin100.ini"));

    // A later choice replaces the earlier one.
    rememberCollectionFolder(s.exe);
    EXPECT_EQ(s.storedLast(), s.exe);
}

TEST_F(CollectionFolderTest, UnwritableConfigIsIgnored)
{
    // A plain file where the configuration folder should be: no folder can be made below it,
    // whoever runs the test (root ignores permission bits, not this).
    Sandbox s;
    QFile blocker(s.config);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_NO_THROW(rememberCollectionFolder(s.last));
    s.addIndex(s.last);
    // Nothing was remembered, so the dialog is asked.
    bool asked = false;
    chooseCollectionFolder(QString(), s.exe, [&] {
        asked = true;
        return QString();
    });
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace vorundel
