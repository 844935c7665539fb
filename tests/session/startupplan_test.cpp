// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read once: one optional folder made absolute where the reader started, --help,
// Qt's own options left to Qt, anything else a usage error.
#include "session/startupplan.h"
#include "settings/collectionfolder.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vorundel;
using vorundel::test::q;
using vorundel::test::TempFolder;

TEST(StartupPlanTest, CommandLineTable)
{
    struct Case {
        QStringList args;
        bool help;
        bool usageError;
        const char* folder; // against the start directory /start
        // Has a default so that only the --version row needs to name it.
        bool version = false;
    };
    // "-platform" takes the next argument as its value, while "-reverse" takes none and
    // "--style=fusion" carries its own, so "notes" is the folder in each of those rows. A lone "-"
    // is a folder name, not an option, and "-h" wins over a folder given with it.
    const Case cases[] = {
        { { "vorundel", "/data/notes" }, false, false, "/data/notes" },
        { { "vorundel", "build/demo" }, false, false, "/start/build/demo" },
        { { "vorundel", "../notes/./x/" }, false, false, "/notes/x" },
        { { "vorundel", "-" }, false, false, "/start/-" },
        { { "vorundel", "--help" }, true, false, "" },
        { { "vorundel", "-h", "notes" }, true, false, "" },
        { { "vorundel", "--version" }, false, false, "", true },
        { { "vorundel", "a", "b" }, false, true, "" },
        { { "vorundel", "--frobnicate" }, false, true, "" },
        { { "vorundel", "-platform", "offscreen", "notes" }, false, false, "/start/notes" },
        { { "vorundel", "--style=fusion", "-reverse", "notes" }, false, false, "/start/notes" },
        { { "vorundel", "notes", "-qwindowtitle", "a b" }, false, false, "/start/notes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The last argument is the executable's folder, a path not meant to exist, so that no row
        // gets its folder from there.
        const StartupPlan plan = planStartup(c.args, q("/start"), q("/nowhere"));
        EXPECT_EQ(plan.help, c.help);
        EXPECT_EQ(plan.usageError, c.usageError);
        EXPECT_EQ(plan.version, c.version);
        EXPECT_EQ(plan.folder, q(c.folder));
        // Holds even where the folder is empty: help, version and usage errors must not lead to a
        // question.
        EXPECT_FALSE(plan.askUser());
    }
}

TEST(StartupPlanTest, WithoutAFolderTheExecutablesThenTheLastOneThenTheUser)
{
    TempFolder config, withIndex, last, empty;
    // Points the reader's configuration at an empty folder, so nothing is remembered at the start
    // and the user's own settings stay out of it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    withIndex.write(q("data.txt"), "A\r\n");
    last.write(q("DATA.TXT"), "A\r\n");
    const QStringList bare { q("vorundel") };

    EXPECT_EQ(planStartup(bare, q("/start"), withIndex.path()).folder, withIndex.path());
    // Nothing remembered, nothing beside the program: the user is asked.
    EXPECT_TRUE(planStartup(bare, q("/start"), empty.path()).askUser());
    // Must come after the check above, which needs nothing remembered. The same call then gives
    // this folder, whose index is found although it is named DATA.TXT.
    rememberCollectionFolder(last.path());
    EXPECT_EQ(planStartup(bare, q("/start"), empty.path()).folder, last.path());
    // The configuration folder is temporary, so the variable should not go on naming it after this
    // test.
    qunsetenv("XDG_CONFIG_HOME");
}
