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
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

namespace vorundel {

CollectionSession::CollectionSession(const QString& folder, Tell tell)
    : folder_(QDir(folder).absolutePath())
    , tell_(std::move(tell))
{
}

CollectionSession::~CollectionSession() = default;

QString CollectionSession::indexPathIn(const QString& folder)
{
    return resolveCasePath(QDir(folder).absolutePath(), QStringLiteral("data.txt"));
}

const QString& CollectionSession::indexPath() const
{
    if (indexPath_.isEmpty())
        indexPath_ = indexPathIn(folder_);
    return indexPath_;
}

void CollectionSession::open(std::unique_ptr<IndexPreload> preload)
{
    std::optional<IndexPreload::Loaded> loaded;
    if (preload && preload->path() == indexPath())
        loaded = preload->take();
    preload.reset();
    // An index that is a link leading out of the collection is read, never written: this run
    // neither saves nor journals it, nor clears the mark of the file it leads to.
    indexOutside_ = linkTargetOutsideFolder(indexPath());
    runTelling(
        [&] {
            if (!loaded)
                return nodes.LoadFromFile(indexPath());
            nodes = std::move(loaded->nodes);
            if (loaded->loadError)
                std::rethrow_exception(loaded->loadError);
        },
        tell_);
    if (!indexOutside_.isEmpty())
        tell_(QStringLiteral("The index \"%1\" is a link to \"%2\", outside the collection folder; it is shown "
                             "read-only. To allow saving it, replace the link by the file.")
                  .arg(indexPath(), indexOutside_));
    else
        setArchiveOnly(indexPath());
    records.clear();
    if (!loaded)
        SplitRecords(nodes, records);
    else if (loaded->splitError)
        std::rethrow_exception(loaded->splitError);
    else
        records = std::move(loaded->records);
    openJournal();
}

void CollectionSession::openJournal()
{
    // Without an index there is nothing this reader could write, and nothing to lock.
    if (queryFileAccess(indexPath()) == FileAccess::Missing)
        return;
    lock_ = std::make_unique<CollectionLock>(indexPath());
    if (!lock_->refusal().isEmpty())
        tell_(lock_->refusal());
    if (lock_->state() == CollectionLock::State::HeldElsewhere) {
        lockedElsewhere_ = true;
        tell_(QStringLiteral("The index is open in another window; this window will not save it."));
        return;
    }
    // Marks are journalled only where the exit can write them into the index; a journal left
    // beside an index this run cannot write waits for a run that can.
    if (!nodes.loadCompleted() || !nodes.decodedWithoutLoss() || queryFileAccess(indexPath()) != FileAccess::Writable
        || !indexOutside_.isEmpty())
        return;
    journal_ = std::make_unique<MarksJournal>(indexPath());
    runTelling(
        [this] {
            const JournalReplay replay = journal_->replay(nodes, records);
            QStringList told;
            if (replay.applied > 0)
                told << QStringLiteral("Marks restored from an earlier run: %1.").arg(replay.applied);
            if (replay.skipped() > 0)
                told << QStringLiteral(
                    "Marks from an earlier run that could not be applied: %1; they are kept in \"%2\".")
                            .arg(replay.skipped())
                            .arg(journal_->unappliedPath());
            if (!told.isEmpty())
                tell_(told.join(QLatin1Char(' ')));
        },
        tell_);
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
    if (keys.isAdmin && !journal_ && !lockedElsewhere_)
        tell_(QStringLiteral("The index cannot be written; marks made in this window cannot be kept."));
    return keys;
}

void CollectionSession::mark(std::int32_t d, std::u16string record)
{
    records.set(d, record);
    if (!journal_)
        return;
    try {
        journal_->append(d, nodes.text(d), records[d]);
    } catch (const Error& e) {
        // Once: the mark is still kept in memory and saved at exit.
        if (!std::exchange(journalFailed_, true))
            tell_(e.message() + QStringLiteral(". Marks are kept until the window closes."));
    }
}

void CollectionSession::close()
{
    if (std::exchange(closed_, true))
        return;
    // Every step runs even when an earlier one fails.
    runTelling([this] { JoinRecords(nodes, records); }, tell_);
    save(nodes);
    records.clear();
    journal_.reset();
    lock_.reset();
}

void CollectionSession::commit()
{
    if (closed_)
        return;
    Outline joined = nodes;
    JoinRecords(joined, records);
    save(joined);
}

void CollectionSession::save(const Outline& joined)
{
    if (lockedElsewhere_)
        return;
    bool saved = false;
    runTelling([&] { saved = SaveIndex(joined, indexPath()); }, tell_);
    if (!journal_)
        return;
    if (saved)
        runTelling([this] { journal_->remove(); }, tell_);
    else if (journal_->exists())
        tell_(QStringLiteral("The index was not saved; this session's marks are kept in \"%1\" for the next start.")
                  .arg(journal_->path()));
}

QString CollectionSession::undecodedIndexMessage() const
{
    const QString shown = QDir::cleanPath(QFileInfo(indexPath()).absoluteFilePath());
    if (nodes.narrowCodesetRead().empty())
        return QStringLiteral("The index \"%1\" is shown read-only: it is marked as UTF-8 but holds bytes "
                              "that are not UTF-8, and saving it would lose them.")
            .arg(shown);
    return QStringLiteral("The index \"%1\" is shown read-only: its text is in an unknown code page "
                          "(neither %2 nor CP950), and saving it would lose the characters that do "
                          "not decode. To convert it, run: vorundel-index rewrite --from CODEPAGE "
                          "\"%1\", with CODEPAGE the code page it was written in (e.g. GBK).")
        .arg(shown, QString::fromLatin1(narrowCodeset()));
}

} // namespace vorundel
