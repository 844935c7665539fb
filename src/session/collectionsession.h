// SPDX-License-Identifier: GPL-3.0-or-later
// One collection opened by one reader: outline, records, lock and journal, in a fixed order.
#pragma once
#include "index/outline.h"
#include "index/records.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vorundel {

class CollectionLock;
class IndexPreload;
class IniFile;
class MarksJournal;

// The collection's own settings keys, read once when it is opened.
struct CollectionKeys {
    QString imgFolder; // system/imgfolder, "img\" by default
    QString chmFile; // taisho/chm, "T25n1509.chm"
    QString serviceAddress; // taisho/service
    bool isAdmin = false; // system/admin
    bool sortPic = false; // system/sortpic
};

class CollectionSession {
public:
    using Tell = std::function<void(const QString&)>;

    // folder is made absolute; tell shows the user each message, in the order they arise.
    CollectionSession(const QString& folder, Tell tell);
    ~CollectionSession();
    CollectionSession(const CollectionSession&) = delete;
    CollectionSession& operator=(const CollectionSession&) = delete;

    // The index file of a collection folder: data.txt in any case.
    static QString indexPathIn(const QString& folder);

    const QString& folder() const { return folder_; }
    // Fixed at the first use, so the exit writes the file that was read.
    const QString& indexPath() const;

    // Opening, in this order: the index (taken from preload when it read this file, else read
    // now), its archive mark cleared, the records split, the lock taken, the journal of an
    // earlier run replayed. A failed load is told and the nodes made so far stay, never to be
    // written back; a failed split throws and nothing after it is done.
    void open(std::unique_ptr<IndexPreload> preload = nullptr);
    // The collection's keys; in editor mode tells when marks cannot be kept.
    CollectionKeys readKeys(const IniFile& settings);

    // Records the mark of note d and journals it; a journal that cannot be written is told once.
    void mark(std::int32_t d, std::u16string record);

    // The exit, in this order: join, save the index, remove the journal once the index holds
    // its marks. Nothing is written by a reader that found the collection open elsewhere.
    void close();
    // Saves as close() does, from a joined copy: the session goes on.
    void commit();

    // False when another reader holds the collection: this one writes neither index nor settings.
    bool savesIndex() const { return !lockedElsewhere_; }
    bool journals() const { return journal_ != nullptr; }
    bool closed() const { return closed_; }
    // What to say, once the window is up, about an index shown read-only as it did not decode.
    QString undecodedIndexMessage() const;

    Outline nodes;
    Records records;

private:
    void openJournal();
    void save(const Outline& joined);

    QString folder_;
    Tell tell_;
    mutable QString indexPath_;
    std::unique_ptr<CollectionLock> lock_;
    std::unique_ptr<MarksJournal> journal_; // null: marks are not journalled
    QString indexOutside_; // where the index links to, when that is outside the collection
    bool lockedElsewhere_ = false;
    bool journalFailed_ = false;
    bool closed_ = false;
};

} // namespace vorundel
