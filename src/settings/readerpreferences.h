// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own preferences in the user's vorundel.conf: menu bar, language, recent collections, bookmarks.
#pragma once
#include <QString>
#include <QStringList>

#include <optional>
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

// [reader] resume: where the user left a collection is reopened unless set to 0.
bool resumeEnabled();
// Where the user left a collection: the index line (from 1) and the text it showed, the page
// view's scroll position and zoom ("natural", "width", "page" or a percentage).
struct ResumePoint {
    int line = 0;
    QString text;
    int horizontal = 0;
    int vertical = 0;
    QString zoom;
    bool operator==(const ResumePoint&) const = default;
};
std::optional<ResumePoint> resumePoint(const QString& collectionFolder);
void storeResumePoint(const QString& collectionFolder, const ResumePoint& point);
// Whether the main window was maximised when it last closed on a collection.
bool windowWasMaximized(const QString& collectionFolder);
void storeWindowMaximized(const QString& collectionFolder, bool maximized);

} // namespace vorundel
