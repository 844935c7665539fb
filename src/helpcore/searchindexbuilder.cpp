// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a help file's search index on a worker thread, reporting progress to the window's thread.
#include "helpcore/searchindexbuilder.h"

#include "helpcore/chmarchive.h"

#include <QPointer>

namespace vorundel {

// Runs one index build at a time on a worker thread and hands progress and result back as signals
// in the builder's own thread. Each start() stops the run before it and gives the new one its own
// cancel flag and generation number; queued calls carry that number and are dropped once it is out
// of date. thread_ and generation_ have no lock, so start() and cancel() belong in the builder's
// thread.
SearchIndexBuilder::SearchIndexBuilder(QObject* parent)
    : QObject(parent)
{
}

SearchIndexBuilder::~SearchIndexBuilder()
{
    stopWorker();
}

void SearchIndexBuilder::stopWorker()
{
    if (!thread_)
        return;
    // Set before waiting, or wait() would block until the whole archive was read. The build looks
    // at the flag between pages, so the caller waits for one page at most once pages are being
    // read.
    cancel_->store(true);
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void SearchIndexBuilder::cancel()
{
    const bool was = thread_ != nullptr;
    // Raised before the stop, so that a result already queued is dropped and does not reach for
    // the deleted thread_.
    ++generation_;
    stopWorker();
    if (was)
        emit cancelled();
}

void SearchIndexBuilder::start(const QString& chmPath, const QList<TopicLink>& named)
{
    ++generation_;
    stopWorker();
    // A fresh flag for each run; the worker shares its ownership through the captured copy.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = generation_;
    const auto cancelFlag = cancel_;
    QPointer<SearchIndexBuilder> self(this);
    thread_ = QThread::create([self, chmPath, named, cancelFlag, generation] {
        const auto post = [&](auto&& call) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation, call] {
                    if (self && self->generation_ == generation)
                        call(self.data());
                },
                Qt::QueuedConnection);
        };
        int lastPercent = -1;
        const auto report = [&](int done, int total) {
            // With 200 pages, 0 and 1 done both give 0 percent, so the second is not posted.
            const int percent = total > 0 ? done * 100 / total : 100;
            if (percent == lastPercent)
                return; // one update per percent keeps the window's queue short
            lastPercent = percent;
            post([done, total](SearchIndexBuilder* b) { emit b->progress(done, total); });
        };
        const ChmArchive archive(chmPath);
        std::optional<SearchIndex> index;
        if (archive.isOpen())
            index = SearchIndex::build(archive, named, report, *cancelFlag);
        // A cancelled run posts no result, so a null index in finished() does not mean cancelled.
        if (cancelFlag->load())
            return;
        std::shared_ptr<const SearchIndex> result
            = index ? std::make_shared<const SearchIndex>(std::move(*index)) : nullptr;
        post([result](SearchIndexBuilder* b) {
            // Posting this call is the worker's last act, so the wait is short; a QThread must not
            // be deleted while it still runs.
            b->thread_->wait();
            delete b->thread_;
            b->thread_ = nullptr;
            // Emitted after thread_ is cleared, so a slot sees isRunning() false and may call
            // start() at once.
            emit b->finished(result);
        });
    });
    thread_->start();
}

} // namespace vorundel
