// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmarks kept per collection by line and text: toggled, listed, dropped when the line changed.
#include "index/outline.h"
#include "session/bookmarks.h"
#include "settings/readerpreferences.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vorundel;
using vorundel::test::q;
using vorundel::test::TempFolder;

namespace {

Outline tree(std::initializer_list<const char16_t*> texts)
{
    Outline t;
    for (const char16_t* text : texts)
        t.append(0, text);
    return t;
}

class BookmarksTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())); }
    TempFolder config;
    TempFolder collection;
};

} // namespace

TEST_F(BookmarksTest, ToggledKeptAndListedInTheOrderMade)
{
    const Outline t = tree({ u"A", u"B", u"C", u"D" });
    Bookmarks b;
    b.open(collection.path(), t);
    EXPECT_TRUE(b.nodes().empty());
    EXPECT_TRUE(b.toggle(2));
    EXPECT_TRUE(b.toggle(0));
    EXPECT_TRUE(b.toggle(3));
    EXPECT_FALSE(b.toggle(0));
    EXPECT_FALSE(b.toggle(7)); // no such node: nothing kept
    EXPECT_EQ(b.nodes(), std::vector<int>({ 2, 3 }));
    EXPECT_EQ(storedBookmarks(collection.path()), std::vector<StoredBookmark>({ { 3, q("C") }, { 4, q("D") } }));
    // Another collection has its own.
    TempFolder other;
    Bookmarks o;
    o.open(other.path(), t);
    EXPECT_TRUE(o.nodes().empty());
    Bookmarks again;
    again.open(collection.path(), t);
    EXPECT_EQ(again.nodes(), std::vector<int>({ 2, 3 }));
    EXPECT_TRUE(again.dropped().empty());
}

TEST_F(BookmarksTest, ABookmarkWhoseLineNoLongerShowsItsTextIsDropped)
{
    storeBookmarks(
        collection.path(), { { 1, q("A") }, { 2, q("B") }, { 3, q("C") }, { 9, q("past the end") }, { 1, q("A") } });
    // A line was put in before B: B and C moved down.
    const Outline t = tree({ u"A", u"new", u"B", u"C" });
    Bookmarks b;
    b.open(collection.path(), t);
    EXPECT_EQ(b.nodes(), std::vector<int>({ 0 }));
    EXPECT_EQ(b.dropped(), std::vector<StoredBookmark>({ { 2, q("B") }, { 3, q("C") }, { 9, q("past the end") } }));
    // Dropped for good: the next opening drops nothing more.
    EXPECT_EQ(storedBookmarks(collection.path()), std::vector<StoredBookmark>({ { 1, q("A") } }));
    Bookmarks next;
    next.open(collection.path(), t);
    EXPECT_TRUE(next.dropped().empty());
}
