// SPDX-License-Identifier: GPL-3.0-or-later
// The contents of a help file as a tree in reading order, and the walk from one page to the next.
#pragma once
#include "helpcore/topiclink.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vorundel {

class ChmArchive;

struct ContentsEntry {
    QString title;
    TopicLink topic; // path empty for a heading without a page
    int depth = 0;
    int parent = -1; // index of the enclosing entry
};

class HelpContents {
public:
    // From the archive's .hhc, else (none, or unreadable) from its compiled table of contents.
    static HelpContents fromArchive(const ChmArchive& archive);
    static HelpContents fromBinaryToc(const ChmArchive& archive);
    static HelpContents fromSitemap(const QString& html, const QString& sitemapFolder, const ChmArchive* archive);

    const QList<ContentsEntry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

    // The entry showing path (#fragment when one matches it too), or -1. Paths match without case.
    int find(const QString& path, const QString& fragment = {}) const;
    // The entry with a page after / before index `from` in reading order, or -1 (from = -1: the first).
    int next(int from) const;
    int previous(int from) const;

private:
    void append(const QString& title, const QStringList& locals, int depth, const QString& folder,
        const ChmArchive* archive, QList<int>& openAt);

    QList<ContentsEntry> entries_;
};

} // namespace vorundel
