// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own preferences in the user's vorundel.conf: menu bar, language, recent collections, bookmarks.
#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace vorundel {

// Writes that fail (a read-only configuration folder) are ignored: a preference not kept must
// not stop the reader.

// [reader] menubar: shown unless set to 0.
bool menuBarShown();
void setMenuBarShown(bool shown);

// [reader] language: empty when unset (the captions and messages as designed), else "en",
// "zh_TW" or "auto", as written.
QString interfaceLanguage();

inline constexpr int kRecentCollections = 8;
// [recent] 1 … 8: the collection folders opened last, the newest first.
QStringList recentCollections();
// Puts folder (made absolute) in front, once, keeping at most kRecentCollections.
void addRecentCollection(const QString& folder);

// A bookmark as it is kept: the index line (from 1) and the display text it showed.
struct StoredBookmark {
    int line = 0;
    QString text;
    bool operator==(const StoredBookmark&) const = default;
};
// The bookmarks of one collection, in the order they were made.
std::vector<StoredBookmark> storedBookmarks(const QString& collectionFolder);
void storeBookmarks(const QString& collectionFolder, const std::vector<StoredBookmark>& bookmarks);

} // namespace vorundel
