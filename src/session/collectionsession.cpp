// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/collectionsession.h"

#include "index/marksjournal.h"
#include "links/documentcommand.h"
#include "platform/casefoldpath.h"
#include "platform/codepage.h"
#include "platform/collectionlock.h"
#include "platform/error.h"
#include "platform/fileattributes.h"
#include "platform/outsidelink.h"
#include "session/indexpreload.h"
#include "session/loadplace.h"
#include "session/rescuedmarks.h"
#include "settings/inifile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace vorundel {

namespace {

// For a reason set inside a longer sentence that brings its own full stop, as the question in
// save() does.
QString withoutDot(const QString& message)
{
    return message.endsWith(QLatin1Char('.')) ? message.chopped(1) : message;
}

} // namespace

CollectionSession::CollectionSession(const QString& folder, Tell tell)
    : folder_(QDir(folder).absolutePath())
    , tell_(std::move(tell))
{
}

// Defined here, where the classes the header only declares are complete: the unique_ptr members
// need that to destroy what they hold.
CollectionSession::~CollectionSession() = default;
// Moves member by member and does not run close(): marks of the collection being replaced reach
// its index only if it was closed or committed before.
CollectionSession& CollectionSession::operator=(CollectionSession&& next) noexcept = default;

QString CollectionSession::indexPathIn(const QString& folder)
{
    return resolveCasePath(QDir(folder).absolutePath(), QStringLiteral("data.txt"));
}

const QString& CollectionSession::indexPath() const
{
    // The lookup runs once and its result is cached, so a file that appears later under another
    // spelling of the name cannot divert the save.
    if (indexPath_.isEmpty())
        indexPath_ = indexPathIn(folder_);
    return indexPath_;
}

void CollectionSession::open(std::unique_ptr<IndexPreload> preload)
{
    std::optional<IndexPreload::Loaded> loaded;
    // A preload of any other path is thrown away unread, and the index is loaded below as if there
    // had been none.
    if (preload && preload->path() == indexPath()) {
        loaded = preload->take();
        // The stamp belongs to the moment of the preload's read, not to now, so a change made
        // between the two still counts as a conflict when saving.
        stamp_ = loaded->stamp;
    }
    preload.reset();
    // An index that is a link leading out of the collection is read, never written: this run
    // neither saves nor journals it, nor clears the mark of the file it leads to.
    indexOutside_ = linkTargetOutsideFolder(indexPath());
    runTelling(
        [&] {
            if (!loaded) {
                // Taken before the read: a file replaced meanwhile then tells at exit as changed.
                stamp_ = FileStamp::of(indexPath());
                return nodes.LoadFromFile(indexPath());
            }
            // Moved in before the error is thrown again: the message is then built from the nodes
            // made up to the failure, as after a failed direct load.
            nodes = std::move(loaded->nodes);
            if (loaded->loadError)
                std::rethrow_exception(loaded->loadError);
        },
        [this](const QString& message) { tell_(LoadPlace::told(message, nodes, indexPath())); });
    if (!indexOutside_.isEmpty())
        tell_(QCoreApplication::translate("CollectionSession",
            "The index \"%1\" is a link to \"%2\", outside the collection folder; it is shown "
            "read-only. To allow saving it, replace the link by the file.")
                  .arg(indexPath(), indexOutside_));
    else
        setArchiveOnly(indexPath());
    records.clear();
    // The split stands outside runTelling, so its exception leaves open() before the lock is taken
    // or a journal opened. With a preload, its stored split error is thrown here in the same way.
    if (!loaded)
        SplitRecords(nodes, records);
    else if (loaded->splitError)
        std::rethrow_exception(loaded->splitError);
    else
        records = std::move(loaded->records);
    // Comes last because the replay writes into both nodes and records, which must be loaded and
    // split by then.
    openJournal();
}

void CollectionSession::openJournal()
{
    // Without an index there is nothing this reader could write, and nothing to lock.
    if (queryFileAccess(indexPath()) == FileAccess::Missing)
        return;
    // The lock is held in the member until close(). A refusal is told but does not by itself stop
    // the session; only the state HeldElsewhere does, and lockedElsewhere_ then makes save()
    // return before it writes anything.
    lock_ = std::make_unique<CollectionLock>(indexPath());
    if (!lock_->refusal().isEmpty())
        tell_(lock_->refusal());
    if (lock_->state() == CollectionLock::State::HeldElsewhere) {
        lockedElsewhere_ = true;
        tell_(QCoreApplication::translate(
            "CollectionSession", "The index is open in another window; this window will not save it."));
        return;
    }
    // Marks are journalled only where the exit can write them into the index; a journal left
    // beside an index this run cannot write waits for a run that can.
    if (!nodes.loadCompleted() || !nodes.decodedWithoutLoss() || queryFileAccess(indexPath()) != FileAccess::Writable
        || !indexOutside_.isEmpty())
        return;
    // From here on a non-null journal_ is what makes mark() append and save() account for unsaved
    // marks.
    journal_ = std::make_unique<MarksJournal>(indexPath());
    JournalReplay replay;
    try {
        // When this throws, journal_ stays set, so new marks are still appended to the same file;
        // the flag set below keeps save() from removing it even after the index is written.
        replay = journal_->replay(nodes, records);
    } catch (const Error& e) {
        // Its lines are neither applied nor kept elsewhere: the journal must outlive this run.
        journalHoldsUnreplayed_ = true;
        tell_(e.message()
            + QStringLiteral(". The marks of an earlier run stay in \"%1\" for a later start.").arg(journal_->path()));
        return;
    }
    // The journal now holds exactly the applied lines: those notes lack their marks in the index.
    for (const QByteArray& line : replay.appliedLines.split('\n')) {
        // A line begins with the note's number, counted from 1, and a tab: "12", tab, and the rest
        // gives key 11. Asking for tab > 0 skips the empty piece after the last newline.
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            unsaved_[std::int32_t(line.left(tab).toLongLong() - 1)] = Kept::Journal;
    }
    QStringList told;
    if (replay.applied > 0)
        told << QCoreApplication::translate("CollectionSession", "Marks restored from an earlier run: %1.")
                    .arg(replay.applied);
    if (replay.skipped() > 0)
        told << QCoreApplication::translate(
            "CollectionSession", "Marks from an earlier run that could not be applied: %1; they are kept in \"%2\".")
                    .arg(replay.skipped())
                    .arg(journal_->unappliedPath());
    if (!told.isEmpty())
        tell_(told.join(QLatin1Char(' ')));
}

CollectionKeys CollectionSession::readKeys(const IniFile& settings)
{
    const QString system = QStringLiteral("system"), taisho = QStringLiteral("taisho");
    CollectionKeys keys;
    keys.imgFolder = settings.ReadString(system, QStringLiteral("imgfolder"), QStringLiteral("img\\"));
    keys.chmFile = settings.ReadString(taisho, QStringLiteral("chm"), QStringLiteral("T25n1509.chm"));
    keys.serviceAddress
        = settings.ReadString(taisho, QStringLiteral("service"), QString::fromLatin1(kDefaultServiceAddress));
    keys.isAdmin = settings.ReadBool(system, QStringLiteral("admin"), false);
    keys.sortPic = settings.ReadBool(system, QStringLiteral("sortpic"), false);
    if (!settings.readOnlyReason().isEmpty())
        tell_(settings.readOnlyReason());
    // Depends on what open() decided, so it must be called after it. A collection held elsewhere
    // is left out because openJournal() has told of that already.
    if (keys.isAdmin && !journal_ && !lockedElsewhere_)
        tell_(QCoreApplication::translate(
            "CollectionSession", "The index cannot be written; marks made in this window cannot be kept."));
    return keys;
}

void CollectionSession::mark(std::int32_t d, std::u16string record)
{
    records.set(d, record);
    // Without a journal the mark lives in records alone and is not entered in unsaved_, so a
    // failed save will not ask about it.
    if (!journal_)
        return;
    Kept kept = Kept::Journal;
    QString failure;
    try {
        journal_->append(d, nodes.text(d), records[d]);
    } catch (const Error& e) {
        failure = e.message();
        // The rescue file's object is made at the first failure only; whereUnsavedMarksAre()
        // relies on it being there once a note is entered as Rescued.
        if (!rescued_)
            rescued_ = std::make_unique<RescuedMarks>(folder_);
        kept = rescued_->keep(formatMarkLine(d, nodes.text(d), records[d])) ? Kept::Rescued : Kept::Nowhere;
    }
    // One entry a note, the latest mark deciding: a note rescued first and journalled on its next
    // mark counts as Journal.
    unsaved_[d] = kept;
    if (kept == Kept::Journal)
        return;
    // Told when it starts, and again when the rescue file fails too.
    if (std::exchange(lastFailureTold_, kept) == kept)
        return;
    if (kept == Kept::Rescued)
        tell_(failure
            + QStringLiteral(". Marks that cannot be journalled are kept in \"%1\" as well; they go into the index "
                             "when it is saved at exit.")
                  .arg(rescued_->path()));
    else
        tell_(failure
            + QStringLiteral(". Marks made now are kept only in this window until the index is saved at exit."));
}

void CollectionSession::close()
{
    // Set before the steps run: a second pass would join records that were already cleared. It
    // also turns a later commit() into a no-op.
    if (std::exchange(closed_, true))
        return;
    // Every step runs even when an earlier one fails.
    runTelling([this] { JoinRecords(nodes, records); }, tell_);
    // Runs while records, journal and lock are all still there, since it may ask, retry, and name
    // or remove the journal.
    save(nodes, ask_);
    records.clear();
    // The journal goes before the lock, so the collection stays held for as long as this session
    // can touch the journal.
    journal_.reset();
    lock_.reset();
}

void CollectionSession::commit()
{
    if (closed_)
        return;
    // The join goes into a copy because the session continues with nodes and records apart, and
    // close() will join them itself.
    Outline joined = nodes;
    JoinRecords(joined, records);
    // An empty ask makes save() skip the question; a failure is told instead.
    save(joined, {});
}

bool CollectionSession::changedSinceRead() const
{
    // A missing index (or a folder in its place) is not written at all; that is no conflict.
    const std::optional<FileStamp> now = FileStamp::of(indexPath());
    if (!stamp_ || !now)
        return false;
    // The inode catches a file swapped in by renaming, even one of equal size and time; the
    // nanoseconds catch a second write within the same second.
    return now->device != stamp_->device || now->inode != stamp_->inode || now->size != stamp_->size
        || now->modifiedSeconds != stamp_->modifiedSeconds || now->modifiedNanoseconds != stamp_->modifiedNanoseconds;
}

CollectionSession::Written CollectionSession::writeIndex(const Outline& joined, QString* why)
{
    if (changedSinceRead()) {
        const QString stem = indexPath() + QStringLiteral(".conflict-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString beside = stem;
        // A name already taken gets -2, then -3 and so on. The link test is needed besides
        // exists(), which is false for a link whose target is missing, and saving through such a
        // link would write elsewhere.
        for (int n = 2; QFileInfo(beside).exists() || QFileInfo(beside).isSymLink(); ++n)
            beside = stem + QLatin1Char('-') + QString::number(n);
        try {
            joined.SaveToFile(beside);
        } catch (const Error& e) {
            *why = e.message();
            return Written::Nothing;
        }
        tell_(QCoreApplication::translate("CollectionSession",
            "The index \"%1\" was changed by another program while it was open here, so it is left "
            "as it is; this window's outline, with its marks, is saved beside it as \"%2\".")
                  .arg(indexPath(), beside));
        // stamp_ keeps its old value, so a later save finds the index still changed and leaves it
        // alone again.
        return Written::Beside;
    }
    try {
        // Gone or read-only: not written, by the rule, with nothing to report.
        if (!SaveIndex(joined, indexPath()))
            return Written::Nothing;
    } catch (const Error& e) {
        *why = e.message();
        return Written::Nothing;
    }
    // Taken anew after our own write; otherwise the next save would take that write for another
    // program's and make a conflict copy.
    stamp_ = FileStamp::of(indexPath());
    return Written::Index;
}

QString CollectionSession::whereUnsavedMarksAre(bool exiting) const
{
    int journalled = 0, rescued = 0, nowhere = 0;
    // Two notes in the journal and one Nowhere give "2 in … (applied at the next start), 1 only in
    // this window", or "1 lost" in place of the last part when exiting.
    for (const auto& [node, kept] : unsaved_)
        ++(kept == Kept::Journal ? journalled : kept == Kept::Rescued ? rescued : nowhere);
    QStringList where;
    // Needs journal_ set, which save() ensures before calling. With nothing counted the journal is
    // still named, so the list is never empty.
    if (journalled > 0 || (rescued == 0 && nowhere == 0))
        where << QStringLiteral("%1 in \"%2\" (applied at the next start)").arg(journalled).arg(journal_->path());
    if (rescued > 0)
        where << QStringLiteral("%1 in \"%2\"").arg(rescued).arg(rescued_->path());
    if (nowhere > 0)
        where << (exiting ? QStringLiteral("%1 lost") : QStringLiteral("%1 only in this window")).arg(nowhere);
    return where.join(QStringLiteral(", "));
}

void CollectionSession::save(const Outline& joined, const AskAfterFailedSave& ask)
{
    if (lockedElsewhere_)
        return;
    QString why; // empty when not written by the rule
    Written written = writeIndex(joined, &why);
    QString copy;
    // Asks only when something would be missing from the index. An empty why does not prevent it:
    // the question then says the index is gone or read-only. Without the question, only a real
    // error is told, not a file left unwritten by the rule.
    if (written == Written::Nothing && journal_ && !unsaved_.empty() && ask) {
        while (written == Written::Nothing) {
            const SaveFailureAnswer answer
                = ask(QCoreApplication::translate("CollectionSession",
                    "The index \"%1\" could not be saved: %2. Of the marks it lacks, %3. Retry "
                    "after freeing space, save a copy elsewhere, or discard?")
                          .arg(indexPath(), why.isEmpty() ? QStringLiteral("it is gone or read-only") : withoutDot(why),
                              whereUnsavedMarksAre(false)));
            if (answer.choice == SaveFailureAnswer::Choice::Retry) {
                // writeIndex() sets why only on an error, so the old reason must go or the next
                // question could repeat it for a file that is now merely gone or read-only. A
                // retry may also end as Beside, which leaves the loop as well.
                why.clear();
                written = writeIndex(joined, &why);
            } else if (answer.choice == SaveFailureAnswer::Choice::SaveCopy) {
                // A copy that fails is told and the question comes round again; only a copy really
                // written is remembered for the closing message.
                if (runTelling([&] { joined.SaveToFile(answer.copyPath); }, tell_)) {
                    copy = answer.copyPath;
                    break;
                }
            } else {
                break;
            }
        }
    } else if (written == Written::Nothing && !why.isEmpty()) {
        tell_(why);
    }
    if (!journal_)
        return;
    if (written == Written::Index) {
        unsaved_.clear();
        // journal_ itself stays set in either case, so marks made after a commit() go on being
        // appended.
        if (journalHoldsUnreplayed_)
            tell_(QCoreApplication::translate("CollectionSession",
                "The index is saved, but \"%1\" is kept: it holds marks of an earlier run that could "
                "not be applied nor kept elsewhere.")
                      .arg(journal_->path()));
        else
            runTelling([this] { journal_->remove(); }, tell_);
        return;
    }
    if (written == Written::Beside) {
        // The marks are in the copy beside the index; the journal applies them where they still fit.
        unsaved_.clear();
        return;
    }
    // Only the Nothing outcome gets this far. A written copy is reported first; next, no lacking
    // marks and no journal file means silence; then all marks in the journal; last, the mixed
    // case, which lists each place. An empty unsaved_ beside an existing journal file passes
    // all_of and gets the third message.
    if (!copy.isEmpty())
        tell_(QCoreApplication::translate(
                  "CollectionSession", "The index was not saved; the outline with every mark is saved as \"%1\".")
                  .arg(copy)
            + (journal_->exists()
                    ? QStringLiteral(" The marks in \"%1\" are applied at the next start.").arg(journal_->path())
                    : QString()));
    else if (unsaved_.empty() && !journal_->exists())
        return;
    else if (std::all_of(unsaved_.begin(), unsaved_.end(), [](const auto& u) { return u.second == Kept::Journal; }))
        tell_(QCoreApplication::translate(
            "CollectionSession", "The index was not saved; this session's marks are kept in \"%1\" for the next start.")
                  .arg(journal_->path()));
    else
        tell_(QCoreApplication::translate("CollectionSession", "The index was not saved; of the marks it lacks, %1.")
                  .arg(whereUnsavedMarksAre(true)));
}

QString CollectionSession::undecodedIndexMessage() const
{
    const QString shown = QDir::cleanPath(QFileInfo(indexPath()).absoluteFilePath());
    // An empty name here means no narrow code page was used for the read, so the text was taken as
    // UTF-8 and the advice about code pages would not fit.
    if (nodes.narrowCodesetRead().empty())
        return QCoreApplication::translate("CollectionSession",
            "The index \"%1\" is shown read-only: it is marked as UTF-8 but holds bytes "
            "that are not UTF-8, and saving it would lose them.")
            .arg(shown);
    return QCoreApplication::translate("CollectionSession",
        "The index \"%1\" is shown read-only: its text is in an unknown code page "
        "(neither %2 nor CP950), and saving it would lose the characters that do "
        "not decode. To convert it, run: vorundel-index rewrite --from CODEPAGE "
        "\"%1\", with CODEPAGE the code page it was written in (e.g. GBK).")
        .arg(shown, QString::fromLatin1(narrowCodeset()));
}

} // namespace vorundel
