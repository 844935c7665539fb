// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own preferences in vorundel.conf: menu bar, language, recent collections, bookmarks.
#include "settings/readerpreferences.h"

#include "settings/collectionfolder.h"
#include "settings/inifile.h"
#include "support/text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorundel {
namespace {

using test::q;

class ReaderPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())); }
    QTemporaryDir config;
};

TEST_F(ReaderPreferencesTest, MenuBarShownUntilHiddenAndLanguageAsWritten)
{
    EXPECT_TRUE(menuBarShown());
    EXPECT_TRUE(interfaceLanguage().isEmpty());
    setMenuBarShown(false);
    EXPECT_FALSE(menuBarShown());
    setMenuBarShown(true);
    EXPECT_TRUE(menuBarShown());
    IniFile(readerConfigPath()).WriteString(q("reader"), q("language"), q("zh_TW"));
    EXPECT_EQ(interfaceLanguage(), q("zh_TW"));
}

TEST_F(ReaderPreferencesTest, RecentCollectionsNewestFirstOnceEachAtMostEight)
{
    for (int i = 1; i <= 10; ++i)
        addRecentCollection(q("/notes/c%1").arg(i));
    addRecentCollection(q("/notes/c5/"));
    addRecentCollection(q("/notes/./c9"));
    EXPECT_EQ(recentCollections(),
        QStringList({ q("/notes/c9"), q("/notes/c5"), q("/notes/c10"), q("/notes/c8"), q("/notes/c7"), q("/notes/c6"),
            q("/notes/c4"), q("/notes/c3") }));
    addRecentCollection({});
    EXPECT_EQ(recentCollections().size(), kRecentCollections);
}

TEST_F(ReaderPreferencesTest, BookmarksKeptPerCollectionTextsAsTheyAre)
{
    // Folders with the characters a section name cannot hold; texts with blanks, quotes and bars.
    const QString a = q("/notes/a]b=c"), b = q("/notes/[other]");
    const std::vector<StoredBookmark> marks = { { 3, q("  卷一 (大正25，57a) ") }, { 12, q("\"quoted\" | barred") },
        { 1, q("") }, { 2, q("trailing blanks   ") } };
    storeBookmarks(a, marks);
    storeBookmarks(b, { { 7, q("other") } });
    EXPECT_EQ(storedBookmarks(a), marks);
    EXPECT_EQ(storedBookmarks(b), std::vector<StoredBookmark>({ { 7, q("other") } }));
    // Fewer than before: the ones past the end are not read back.
    storeBookmarks(a, { marks[1] });
    EXPECT_EQ(storedBookmarks(a), std::vector<StoredBookmark>({ marks[1] }));
    EXPECT_TRUE(storedBookmarks(q("/notes/none")).empty());
}

TEST_F(ReaderPreferencesTest, AnUnwritableConfigurationIsIgnored)
{
    // The configuration folder is a file: nothing can be written, and nothing throws.
    QFile blocker(config.filePath(q("vorundel")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(setMenuBarShown(false));
    EXPECT_NO_THROW(addRecentCollection(q("/notes/a")));
    EXPECT_NO_THROW(storeBookmarks(q("/notes/a"), { { 1, q("x") } }));
    EXPECT_TRUE(menuBarShown());
    EXPECT_TRUE(recentCollections().isEmpty());
}

} // namespace
} // namespace vorundel
