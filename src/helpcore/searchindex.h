// SPDX-License-Identifier: GPL-3.0-or-later
// The text of every topic of a help file, for finding the topics that hold some words.
#pragma once
#include "helpcore/topiclink.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace vorundel {

class ChmArchive;
class HelpContents;
class KeywordIndex;

struct SearchTopic {
    QString path; // "/a.htm"
    QString title; // the page's <title>, else its file name
    QString folded; // its text, foldForMatch'ed
};

class SearchIndex {
public:
    using Progress = std::function<void(int done, int total)>;

    // Reads every page of the archive; nullopt when cancel became true on the way. Runs on any one
    // thread with an archive no other thread uses (chmlib's handles are not safe to share).
    // The pages are those the archive lists and those its contents and keyword index name.
    static std::optional<SearchIndex> build(
        const ChmArchive& archive, const Progress& progress, const std::atomic<bool>& cancel);
    // With the topics the sitemaps name given, as a window that shows them has them already.
    static std::optional<SearchIndex> build(const ChmArchive& archive, const QList<TopicLink>& named,
        const Progress& progress, const std::atomic<bool>& cancel);
    static QList<TopicLink> topicsNamedIn(const HelpContents& contents, const KeywordIndex& keywords);

    // Topics holding every word of the query (split at spaces, case-folded), most hits first.
    QList<int> find(const QString& query) const;
    const QList<SearchTopic>& topics() const { return topics_; }

private:
    QList<SearchTopic> topics_;
};

// The characters a reader sees of a page: no tags, scripts or styles; entities resolved; spaces
// collapsed. The <title> goes to *title when given.
QString htmlToText(const QString& html, QString* title = nullptr);

} // namespace vorundel
