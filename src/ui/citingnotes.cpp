// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/citingnotes.h"

#include "links/documentcommand.h"
#include "platform/sidethread.h"

#include <QFileInfo>
#include <QPointer>

#include <span>
#include <utility>

namespace vorundel {

namespace {

// Finds the notes that cite a page and column of the collection's help file. gather() indexes a
// copy of the outline on a worker thread; the result comes back as a queued call, which stores it
// and emits changed(). Lookups then combine that index with the live outline, so indexLoaded()
// must follow each new load.
QString sameFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

QString textOf(const Outline& nodes, int i)
{
    return QString::fromStdU16String(std::u16string(nodes.text(i)));
}

} // namespace

CollectionCitations::CollectionCitations(const Outline& nodes, QObject* parent)
    : CitingNotesSource(parent)
    , nodes_(nodes)
{
}

CollectionCitations::~CollectionCitations() = default;

void CollectionCitations::setCitedFile(const QString& folder, const QString& chmFile)
{
    citedFile_ = sameFile(DocumentCommand { DocumentCommand::Kind::HelpTopic, chmFile, {} }.resolvedTarget(folder));
}

void CollectionCitations::indexLoaded()
{
    ++generation_; // a gathering under way is dropped when it reports
    index_.reset();
    gatheredThisLoad_ = false;
}

void CollectionCitations::gather()
{
    // The flag is set when the work starts, not when it ends, so calls during a gathering do
    // nothing either.
    if (std::exchange(gatheredThisLoad_, true))
        return;
    const quint64 generation = ++generation_;
    worker_.reset(); // an earlier gathering ends first
    // A copy shares the loaded text and keeps the worker apart from whatever the window does.
    auto snapshot = std::make_shared<const Outline>(nodes_);
    QPointer<CollectionCitations> self(this);
    worker_ = std::make_unique<SideThread>([self, snapshot, generation] {
        auto index = std::make_shared<CitationIndex>(CitationIndex::gather(*snapshot));
        QMetaObject::invokeMethod(
            self.data(),
            [self, index, generation] {
                // If gather() took generation 1 and indexLoaded() has since made it 2, this result
                // describes the old outline and its node numbers no longer apply.
                if (!self || self->generation_ != generation)
                    return;
                self->index_ = std::move(*index);
                emit self->changed();
            },
            Qt::QueuedConnection);
    });
}

bool CollectionCitations::isCitedFile(const QString& chmPath) const
{
    return !citedFile_.isEmpty() && sameFile(chmPath) == citedFile_;
}

std::optional<CitingNotes> CollectionCitations::notesCiting(int page, int column) const
{
    // No value means not gathered yet; two empty lists mean that no note cites the page.
    if (!index_)
        return std::nullopt;
    CitingNotes notes;
    for (const std::int32_t node : index_->citing(page, column))
        notes.exact.append(noteOf(node));
    for (const std::int32_t node : index_->citingOtherColumns(page, column))
        notes.otherColumns.append(noteOf(node));
    return notes;
}

CitingNote CollectionCitations::noteOf(int node) const
{
    QStringList headings;
    // A negative parent ends the climb. Prepending puts the outermost heading first.
    for (int p = nodes_.parent(node); p >= 0; p = nodes_.parent(p))
        headings.prepend(textOf(nodes_, p));
    return { node, textOf(nodes_, node), headings.join(QStringLiteral(" › ")) };
}

} // namespace vorundel
