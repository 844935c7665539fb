// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/readerpreferences.h"

#include "settings/collectionfolder.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <exception>

namespace vorundel {

namespace {

// Keeps small preferences in the ini file at readerConfigPath(): fixed sections for the reader's
// switches and the recent list, and separate sections for each collection folder's bookmarks,
// resume point and window state. No IniFile is held between calls, so each read starts from what
// the file holds then. Setters hand their writes to writeIgnoringFailure() as one group. Each
// write reaches the file by itself, so a group that fails midway keeps the writes before the
// failure.
const QString kReader = QStringLiteral("reader");
const QString kRecent = QStringLiteral("recent");
const QString kCount = QStringLiteral("count");

// A relative folder is resolved against the current directory, then "." and ".." parts go:
// "/a/b/../c" gives "/a/c". Links are not resolved, so a link and its target count as two folders.
QString absoluteFolder(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// A section of one collection's: a folder's path may hold "]" or "=", which a section name
// cannot, so it is percent-encoded.
QString collectionSection(const QString& kind, const QString& folder)
{
    // "/" is left readable and the rest of the encoding is plain ASCII, so fromLatin1() loses
    // nothing. Kind "resume" with "/a b/[x]" gives "resume /a%20b/%5Bx%5D".
    return kind + QLatin1Char(' ')
        + QString::fromLatin1(QUrl::toPercentEncoding(absoluteFolder(folder), QByteArrayLiteral("/")));
}

QString bookmarkSection(const QString& folder)
{
    return collectionSection(QStringLiteral("bookmarks"), folder);
}

// The first write that throws ends the whole group: the ones after it are skipped, and the caller
// is not told.
template <typename Write> void writeIgnoringFailure(Write write)
{
    try {
        IniFile file(readerConfigPath());
        write(file);
    } catch (const std::exception&) {
        // Not kept; the reader goes on.
    }
}

} // namespace

bool menuBarShown()
{
    return IniFile(readerConfigPath()).ReadBool(kReader, QStringLiteral("menubar"), true);
}

void setMenuBarShown(bool shown)
{
    writeIgnoringFailure([&](IniFile& f) { f.WriteInteger(kReader, QStringLiteral("menubar"), shown ? 1 : 0); });
}

QString interfaceLanguage()
{
    return IniFile(readerConfigPath()).ReadString(kReader, QStringLiteral("language"), QString());
}

QStringList recentCollections()
{
    const IniFile file(readerConfigPath());
    QStringList folders;
    // An empty slot is passed over instead of ending the list, and a repeated folder keeps its
    // first place: "/a", "", "/b", "/a" gives "/a", "/b".
    for (int i = 1; i <= kRecentCollections; ++i) {
        const QString folder = file.ReadString(kRecent, QString::number(i), QString());
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

void addRecentCollection(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QStringList folders = recentCollections();
    const QString first = absoluteFolder(folder);
    // Removing before prepending moves a known folder to the front: adding "/c" to "/a", "/b",
    // "/c" gives "/c", "/a", "/b". The list may now hold one entry more than there are slots; the
    // loop below leaves the last one out.
    folders.removeAll(first);
    folders.prepend(first);
    // Every slot is written, so one that fell off the end is emptied; an unchanged value is not
    // written again.
    writeIgnoringFailure([&](IniFile& f) {
        for (int i = 0; i < kRecentCollections; ++i)
            f.WriteString(kRecent, QString::number(i + 1), i < folders.size() ? folders[i] : QString());
    });
}

std::vector<StoredBookmark> storedBookmarks(const QString& collectionFolder)
{
    const IniFile file(readerConfigPath());
    const QString section = bookmarkSection(collectionFolder);
    std::vector<StoredBookmark> bookmarks;
    // Only entries up to the count are read, so higher numbers left from a longer list stay
    // unseen. A missing count reads as 0 and gives no bookmarks.
    const int count = file.ReadInteger(section, kCount, 0);
    for (int i = 1; i <= count; ++i) {
        const QString value = file.ReadString(section, QString::number(i), QString());
        const qsizetype bar = value.indexOf(QLatin1Char('|'));
        bool ok = false;
        const int line = bar > 0 ? value.left(bar).toInt(&ok) : 0;
        if (ok && line > 0)
            bookmarks.push_back({ line, value.mid(bar + 1) });
    }
    return bookmarks;
}

void storeBookmarks(const QString& collectionFolder, const std::vector<StoredBookmark>& bookmarks)
{
    const QString section = bookmarkSection(collectionFolder);
    writeIgnoringFailure([&](IniFile& f) {
        int i = 0;
        for (const StoredBookmark& b : bookmarks)
            f.WriteString(section, QString::number(++i), QString::number(b.line) + QLatin1Char('|') + b.text);
        // Storing two bookmarks over five leaves keys 3 to 5 in the file; the count of 2 is what
        // hides them, so it must be written even for an empty list.
        f.WriteInteger(section, kCount, i);
    });
}

bool resumeEnabled()
{
    return IniFile(readerConfigPath()).ReadBool(kReader, QStringLiteral("resume"), true);
}

std::optional<ResumePoint> resumePoint(const QString& collectionFolder)
{
    const IniFile file(readerConfigPath());
    const QString section = collectionSection(QStringLiteral("resume"), collectionFolder);
    ResumePoint p;
    p.line = file.ReadInteger(section, QStringLiteral("line"), 0);
    // Index lines start at 1, so 0, which a missing key also gives, means nothing is stored, and
    // the other keys are not looked at.
    if (p.line <= 0)
        return std::nullopt;
    p.text = file.ReadString(section, QStringLiteral("text"), QString());
    p.horizontal = file.ReadInteger(section, QStringLiteral("horizontal"), 0);
    p.vertical = file.ReadInteger(section, QStringLiteral("vertical"), 0);
    p.zoom = file.ReadString(section, QStringLiteral("zoom"), QString());
    return p;
}

void storeResumePoint(const QString& collectionFolder, const ResumePoint& p)
{
    // With nothing stored, the left side is std::nullopt and equals no point, so a first store
    // goes on to the writes.
    if (resumePoint(collectionFolder) == p)
        return;
    const QString section = collectionSection(QStringLiteral("resume"), collectionFolder);
    writeIgnoringFailure([&](IniFile& f) {
        f.WriteInteger(section, QStringLiteral("line"), p.line);
        f.WriteString(section, QStringLiteral("text"), p.text);
        f.WriteInteger(section, QStringLiteral("horizontal"), p.horizontal);
        f.WriteInteger(section, QStringLiteral("vertical"), p.vertical);
        f.WriteString(section, QStringLiteral("zoom"), p.zoom);
    });
}

bool windowWasMaximized(const QString& collectionFolder)
{
    return IniFile(readerConfigPath())
        .ReadBool(collectionSection(QStringLiteral("window"), collectionFolder), QStringLiteral("maximized"), false);
}

void storeWindowMaximized(const QString& collectionFolder, bool maximized)
{
    // A missing entry reads as false, so storing false for a collection without one adds no
    // section to the file.
    if (windowWasMaximized(collectionFolder) == maximized)
        return;
    writeIgnoringFailure([&](IniFile& f) {
        f.WriteInteger(collectionSection(QStringLiteral("window"), collectionFolder), QStringLiteral("maximized"),
            maximized ? 1 : 0);
    });
}

} // namespace vorundel
