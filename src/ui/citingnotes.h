// SPDX-License-Identifier: GPL-3.0-or-later
// The collection's notes as the help window's source of citing notes, gathered beside the window.
#pragma once
#include "help/citingnotessource.h"
#include "index/outline.h"
#include "links/citationindex.h"

#include <QString>

#include <memory>
#include <optional>

namespace vorundel {

class SideThread;

class CollectionCitations : public CitingNotesSource {
    Q_OBJECT
public:
    // nodes is the outline the window shows; it must outlive this and change only by a new load,
    // after which indexLoaded() is called.
    explicit CollectionCitations(const Outline& nodes, QObject* parent = nullptr);
    ~CollectionCitations() override; // waits for a gathering under way

    // The collection's help file: chmFile under folder, as a help link opens it.
    void setCitedFile(const QString& folder, const QString& chmFile);
    // The outline was loaded (anew): what was gathered from the last one is dropped.
    void indexLoaded();
    // Gathers the references of every title on a thread of its own, from a copy of the outline,
    // once per load; changed() when they are in. Asked for when the help window is first wanted,
    // so the start-up does not pay for it.
    void gather();
    bool gathered() const { return index_.has_value(); }

    bool isCitedFile(const QString& chmPath) const override;
    std::optional<CitingNotes> notesCiting(int page, int column) const override;

private:
    CitingNote noteOf(int node) const;

    const Outline& nodes_;
    QString citedFile_;
    std::optional<CitationIndex> index_;
    std::unique_ptr<SideThread> worker_;
    quint64 generation_ = 0;
    bool gatheredThisLoad_ = false;
};

} // namespace vorundel
