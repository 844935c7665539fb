// SPDX-License-Identifier: GPL-3.0-or-later
// Page pictures decoded on one worker thread.
#include "ui/pagedecoder.h"

#include "pictures/loader.h"
#include "pictures/picturefile.h"
#include "platform/error.h"

#include <QMetaObject>

namespace vorundel {

// Decodes page pictures on a worker thread and hands them back to the thread this object lives in.
// request() and readAhead() leave jobs in wanted_ and ahead_ and wake run(), which takes wanted_
// first, makes the page and queues deliver(); that offers the result to the cache and emits a
// signal if it is still the page asked for. The jobs, running_ and runningStop_ are shared under
// lock_, while cache_, generation_ and wantedPath_ are not touched by the worker and need no lock.
PageDecoder::Decode PageDecoder::fileDecoder()
{
    return [](const QString& path, std::stop_token stop, const WantedScale& wantedScale) {
        return loadPicture(path, stop, wantedScale);
    };
}

ShownPage PageDecoder::makePage(const Decode& decode, const QString& path, std::stop_token stop, const Rendition& r)
{
    QSize natural;
    // The decoder reports the natural size through this callback and learns which scale will do.
    // renderPage needs that size later, as the decoded image itself may be smaller.
    QImage decoded = decode(path, stop, [&natural, &r](QSize n) {
        natural = n;
        return PageGeometry(n, r.look, r.space).copyScale();
    });
    if (decoded.isNull() || stop.stop_requested())
        return {};
    if (natural.isEmpty())
        natural = decoded.size(); // a decoder that never asked
    return renderPage(std::move(decoded), natural, r);
}

PageDecoder::PageDecoder(QObject* parent)
    : PageDecoder(fileDecoder(), kPictureMemoryBudget, parent)
{
}

PageDecoder::PageDecoder(Decode decode, qint64 cacheBudget, QObject* parent)
    : QObject(parent)
    , decode_(std::move(decode))
    , cache_(cacheBudget)
    , thread_([this](std::stop_token quit) { run(quit); })
{
}

PageDecoder::~PageDecoder()
{
    {
        const std::lock_guard guard(lock_);
        runningStop_.request_stop();
        // The queues are emptied because a stopped wait still returns its predicate: with a job
        // left, run() would take it up instead of returning.
        wanted_.reset();
        ahead_.clear();
    }
    thread_.request_stop();
    thread_.join();
}

std::optional<ShownPage> PageDecoder::request(const QString& path, const QStringList& keep)
{
    ++generation_;
    if (std::optional<ShownPage> cached = cache_.find(path)) {
        cancel();
        return cached;
    }
    QStringList wanted { path };
    for (const QString& k : keep)
        if (!k.isEmpty() && !wanted.contains(k))
            wanted << k;
    cache_.setWanted(wanted);
    wantedPath_ = path;
    {
        const std::lock_guard guard(lock_);
        ahead_.clear();
        wanted_.reset();
        if (running_ && running_->path == path && running_->rendition.sameCopy(rendition())
            && !runningStop_.stop_requested()) {
            // run() copies the job back from running_ when the decode ends, so the new generation
            // reaches deliver() and a read-ahead result is shown as the request's.
            running_->generation = generation_; // already on its way: adopt it
        } else {
            stopRunningUnless([](const Job&) { return false; });
            wanted_ = Job { path, generation_, rendition() };
        }
    }
    wake_.notify_one();
    return std::nullopt;
}

void PageDecoder::cancel()
{
    ++generation_;
    wantedPath_.clear();
    const std::lock_guard guard(lock_);
    wanted_.reset();
    // Read-ahead jobs carry generation 0 and may go on.
    stopRunningUnless([](const Job& job) { return job.generation == 0; });
}

bool PageDecoder::setRendition(const Rendition& r)
{
    const bool changed = !r.sameCopy(rendition());
    cache_.setRendition(r);
    if (!changed)
        return false;
    const std::lock_guard guard(lock_);
    ahead_.clear();
    // A requested decode goes on at the old rendition: deliver() can still show it, but the cache
    // refuses it.
    stopRunningUnless([](const Job& job) { return job.generation != 0; });
    return true;
}

void PageDecoder::readAhead(const QString& shown, const QStringList& neighbours)
{
    QStringList wanted { shown };
    for (const QString& n : neighbours)
        if (!n.isEmpty() && !wanted.contains(n))
            wanted << n;
    cache_.setWanted(wanted);
    {
        const std::lock_guard guard(lock_);
        ahead_.clear();
        for (const QString& n : wanted.mid(1))
            if (!cache_.contains(n) && !(running_ && running_->path == n))
                ahead_.push_back(Job { n, 0, rendition() });
        stopRunningUnless([&](const Job& job) { return job.generation != 0 || wanted.contains(job.path); });
    }
    wake_.notify_one();
}

bool PageDecoder::isIdle() const
{
    const std::lock_guard guard(lock_);
    return !wanted_ && ahead_.empty() && !running_ && undelivered_ == 0;
}

void PageDecoder::stopRunningUnless(const std::function<bool(const Job&)>& keep)
{
    if (running_ && !keep(*running_))
        runningStop_.request_stop();
}

void PageDecoder::run(std::stop_token quit)
{
    for (;;) {
        Job job;
        std::stop_token stop;
        {
            std::unique_lock guard(lock_);
            if (!wake_.wait(guard, quit, [this] { return wanted_ || !ahead_.empty(); }))
                return;
            if (wanted_) {
                job = *wanted_;
                wanted_.reset();
            } else {
                job = ahead_.front();
                ahead_.pop_front();
            }
            running_ = job;
            // A new source for each job, since a stop once requested cannot be withdrawn.
            runningStop_ = std::stop_source();
            stop = runningStop_.get_token();
        }
        Result result;
        // Taken before the decode: if the file changes meanwhile, the older stamp no longer
        // matches and find() misses.
        result.stamp = FileStamp::of(job.path);
        try {
            result.page = makePage(decode_, job.path, stop, job.rendition);
        } catch (const Error& e) {
            result.error = e.message();
        } catch (const std::exception& e) {
            result.error = pictureError(job.path, QString::fromLocal8Bit(e.what())).message();
        }
        {
            const std::lock_guard guard(lock_);
            result.job = *running_; // a request may have adopted it meanwhile
            running_.reset();
            if (stop.stop_requested())
                continue;
            // Counted under the same lock that cleared running_, so isIdle() sees no gap between
            // the decode and its delivery.
            ++undelivered_;
        }
        QMetaObject::invokeMethod(
            this, [this, result] { deliver(result); }, Qt::QueuedConnection);
    }
}

void PageDecoder::deliver(const Result& result)
{
    --undelivered_;
    const Job& job = result.job;
    // A result made for generation 5 is not shown once cancel() has raised the count to 6, but it
    // may still be cached.
    const bool shown = job.generation != 0 && job.generation == generation_ && job.path == wantedPath_;
    // readAhead() may have changed the wanted list meanwhile; the page is put in front, or
    // insert() would refuse it.
    if (shown && !cache_.isWanted(job.path))
        cache_.setWanted(QStringList { job.path } + cache_.wanted());
    if (result.error.isEmpty() && !result.page.picture.isNull() && result.stamp)
        cache_.insert(job.path, *result.stamp, result.page, job.rendition);
    if (shown) {
        // Cleared before the signals, so a slot may call request() and keep its new pending path.
        wantedPath_.clear();
        if (result.error.isEmpty())
            emit pictureReady(job.path, result.page);
        else
            emit pictureFailed(job.path, result.error);
    }
    if (isIdle())
        emit becameIdle();
}

} // namespace vorundel
