// SPDX-License-Identifier: GPL-3.0-or-later
// Page pictures decoded on one worker thread, so the window never waits on a decode: the page asked
// for first, then the read-ahead pages; a newer request abandons a decode no longer wanted.
#pragma once
#include "pictures/jpeg.h"
#include "ui/pagecache.h"
#include "ui/pagerendition.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vorundel {

class PageDecoder : public QObject {
    Q_OBJECT
public:
    // Decodes one file; throws Error with the user-facing message, gives a null image once stopped.
    // It tells wantedScale the natural size and may decode at a fraction of it, down to that scale.
    using Decode = std::function<QImage(const QString& path, std::stop_token stop, const WantedScale& wantedScale)>;

    // What the worker does for a page: decodes it (at a fraction where the rendition allows) and
    // makes its copy. A null picture once stopped.
    static ShownPage makePage(
        const Decode& decode, const QString& path, std::stop_token stop, const Rendition& rendition);
    static Decode fileDecoder(); // the picture loaders

    explicit PageDecoder(QObject* parent = nullptr);
    PageDecoder(Decode decode, qint64 cacheBudget, QObject* parent = nullptr);
    ~PageDecoder() override; // abandons what runs and waits for the thread

    // The page to show next, superseding any earlier request. A page in the cache comes back at
    // once; otherwise pictureReady or pictureFailed follows for this path, unless superseded.
    // Of the cached pages only those in keep (the new page's neighbours) stay while it decodes,
    // so a decode never makes a fourth page in memory.
    std::optional<ShownPage> request(const QString& path, const QStringList& keep = {});
    // The rendition later requests and the read-ahead are made at. A change drops the cached
    // pages and stops the read-ahead; false when it makes the same copies as before.
    bool setRendition(const Rendition& rendition);
    const Rendition& rendition() const { return cache_.rendition(); }
    // Nothing is to be shown any more: a pending request is abandoned.
    void cancel();
    // With `shown` on screen: keeps it and decodes the neighbours (nearest first) into the cache.
    void readAhead(const QString& shown, const QStringList& neighbours);

    QString pending() const { return wantedPath_; } // empty when no request waits
    bool isIdle() const; // no request, no read-ahead, no result on its way
    const PageCache& cache() const { return cache_; }

signals:
    void pictureReady(const QString& path, const vorundel::ShownPage& page);
    void pictureFailed(const QString& path, const QString& message);
    void becameIdle();

private:
    struct Job {
        QString path;
        quint64 generation = 0; // of the request it serves; 0 for read-ahead
        Rendition rendition;
    };
    struct Result {
        Job job;
        std::optional<FileStamp> stamp;
        ShownPage page;
        QString error;
    };

    void run(std::stop_token quit);
    void deliver(const Result& result);
    void stopRunningUnless(const std::function<bool(const Job&)>& keep); // under lock_

    Decode decode_;
    PageCache cache_;
    QString wantedPath_;
    quint64 generation_ = 0;

    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    std::optional<Job> wanted_;
    std::deque<Job> ahead_;
    std::optional<Job> running_;
    std::stop_source runningStop_;
    std::atomic<int> undelivered_ { 0 };
    std::jthread thread_; // last: started once everything above exists
};

} // namespace vorundel
