// SPDX-License-Identifier: GPL-3.0-or-later
// One collection opened by one reader: outline, records, lock and journal, in a fixed order.
#pragma once
#include "index/outline.h"
#include "index/records.h"
#include "platform/filestamp.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vorundel {

class CollectionLock;
class IndexPreload;
class IniFile;
class MarksJournal;
class RescuedMarks;

// The collection's own settings keys, read once when it is opened.
struct CollectionKeys {
    QString imgFolder; // system/imgfolder, "img\" by default
    QString chmFile; // taisho/chm, "T25n1509.chm"
    QString serviceAddress; // taisho/service
    bool isAdmin = false; // system/admin
    bool sortPic = false; // system/sortpic
};

// What the user chose when the index could not be saved at exit while it lacked marks.
struct SaveFailureAnswer {
    enum class Choice { Retry, SaveCopy, Discard };
    Choice choice = Choice::Discard;
    QString copyPath; // SaveCopy: the file the joined outline goes to
};

class CollectionSession {
public:
    using Tell = std::function<void(const QString&)>;
    using AskAfterFailedSave = std::function<SaveFailureAnswer(const QString& question)>;

    // folder is made absolute; tell shows the user each message, in the order they arise.
    CollectionSession(const QString& folder, Tell tell);
    ~CollectionSession();
    CollectionSession(const CollectionSession&) = delete;
    CollectionSession& operator=(const CollectionSession&) = delete;
    // A window opening another collection: nodes and records stay the same objects.
    CollectionSession& operator=(CollectionSession&& next) noexcept;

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

    // The exit, in this order: join, save the index, remove the journal once every line of it
    // is in the saved index or kept elsewhere. An index changed by another program since it was
    // read is left alone: the outline goes beside it (data.txt.conflict-YYYYMMDD-HHMMSS). When
    // the index cannot be saved and lacks marks made or restored here, ask decides (none: Discard).
    // Nothing is written by a reader that found the collection open elsewhere.
    void close();
    // Saves as close() does, from a joined copy and without asking: the session goes on.
    void commit();
    void setAskAfterFailedSave(AskAfterFailedSave ask) { ask_ = std::move(ask); }

    // False when another reader holds the collection: this one writes neither index nor settings.
    bool savesIndex() const { return !lockedElsewhere_; }
    bool journals() const { return journal_ != nullptr; }
    bool closed() const { return closed_; }
    // What to say, once the window is up, about an index shown read-only as it did not decode.
    QString undecodedIndexMessage() const;

    Outline nodes;
    Records records;

private:
    // Where the latest mark of a note is kept besides this window.
    enum class Kept { Journal, Rescued, Nowhere };

    enum class Written { Index, Beside, Nothing };

    void openJournal();
    void save(const Outline& joined, const AskAfterFailedSave& ask);
    // Writes the outline to the index, or beside it when another program changed it since it was
    // read; when neither was written, *why says what failed.
    Written writeIndex(const Outline& joined, QString* why);
    bool changedSinceRead() const;
    // "2 marks are kept in …, 1 only in this window": where the marks the index lacks are.
    QString whereUnsavedMarksAre(bool exiting) const;

    QString folder_;
    Tell tell_;
    AskAfterFailedSave ask_;
    mutable QString indexPath_;
    std::unique_ptr<CollectionLock> lock_;
    std::unique_ptr<MarksJournal> journal_; // null: marks are not journalled
    QString indexOutside_; // where the index links to, when that is outside the collection
    std::unique_ptr<RescuedMarks> rescued_;
    std::optional<FileStamp> stamp_; // the index as read, then as last written
    std::map<std::int32_t, Kept> unsaved_; // notes marked or restored since the index was written
    bool lockedElsewhere_ = false;
    std::optional<Kept> lastFailureTold_;
    // The journal holds lines of an earlier run that are neither applied nor kept as unapplied.
    bool journalHoldsUnreplayed_ = false;
    bool closed_ = false;
};

} // namespace vorundel
