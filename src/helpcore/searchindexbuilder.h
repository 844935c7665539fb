// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a help file's search index on a worker thread, reporting progress to the window's thread.
#pragma once
#include "helpcore/searchindex.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace vorundel {

class SearchIndexBuilder : public QObject {
    Q_OBJECT
public:
    explicit SearchIndexBuilder(QObject* parent = nullptr);
    ~SearchIndexBuilder() override; // cancels and waits for the worker

    // Starts reading chmPath with a handle of its own; a build already running is cancelled first.
    // named: the topics its sitemaps name (SearchIndex::topicsNamedIn).
    void start(const QString& chmPath, const QList<TopicLink>& named);
    void cancel();
    bool isRunning() const { return thread_ != nullptr; }

signals:
    void progress(int done, int total);
    void finished(std::shared_ptr<const vorundel::SearchIndex> index); // null when it could not be built
    void cancelled();

private:
    void stopWorker();

    QThread* thread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
    quint64 generation_ = 0; // results of a cancelled run are dropped
};

} // namespace vorundel
