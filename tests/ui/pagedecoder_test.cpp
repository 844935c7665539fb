// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that decodes pages: the latest request wins, a superseded decode is stopped, the
// read-ahead fills a cache bounded by count and memory, and a changed file is never served from it.
#include "platform/error.h"
#include "ui/pagedecoder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace vorundel;

namespace {

// Stands in for the picture decoders: each decode waits until the test lets it finish (or is
// stopped); a file named *.bad fails. The page's width tells which file it came from.
class GatedDecode {
public:
    // Notes the path before blocking, so a test can learn that a decode has begun while it is
    // still held. A stopped decode returns a null image and is listed in stopped_; a finished one
    // is in started_ only.
    QImage operator()(const QString& path, std::stop_token stop)
    {
        std::unique_lock guard(lock_);
        started_ << path;
        changed_.notify_all();
        // This wait ends when the gate opens or a stop is requested. The stop is checked next,
        // before the result is made, so a decode that was stopped first counts as stopped even if
        // the gate has opened by the time it wakes.
        changed_.wait(guard, stop, [this] { return open_; });
        if (stop.stop_requested()) {
            stopped_ << path;
            return {};
        }
        // Failing comes after the gate, so a bad file is listed in started_ and can be held like
        // the others.
        if (path.endsWith(QLatin1String(".bad")))
            throw Error(QStringLiteral("Cannot load picture \"%1\": broken").arg(path));
        return QImage(widthOf(path), 8, QImage::Format_Grayscale8);
    }
    // The gate stays open: later decodes run straight through until close().
    void open()
    {
        const std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Wakes nobody, as no one waits for the gate to shut; only decodes that reach the wait from
    // now on are held.
    void close()
    {
        const std::lock_guard guard(lock_);
        open_ = false;
    }
    // True at once if the path was ever started, since started_ is not cleared between decodes;
    // false after ten seconds without it.
    bool waitStarted(const QString& path)
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return started_.contains(path); });
    }
    QStringList started() const
    {
        // The list is copied under the lock, because a decode may append to it while the test
        // reads.
        const std::lock_guard guard(lock_);
        return started_;
    }
    QStringList stopped() const
    {
        const std::lock_guard guard(lock_);
        return stopped_;
    }
    // Counts the whole path, directory included: 30 characters give a width of 40. The .jpg names
    // in SetUp differ in length, so their widths differ too.
    static int widthOf(const QString& path) { return 10 + int(path.size()); }

private:
    mutable std::mutex lock_;
    // One condition serves both directions, "a decode started" and "the gate opened", hence
    // notify_all. The _any kind is the one whose wait accepts a stop token.
    std::condition_variable_any changed_;
    bool open_ = false;
    QStringList started_, stopped_;
};

class PageDecoderTest : public ::testing::Test {
protected:
    // The bytes are never parsed, as GatedDecode looks only at the path.
    void SetUp() override
    {
        for (const char* name : { "a.jpg", "bb.jpg", "ccc.jpg", "dddd.jpg", "x.bad" })
            write(QString::fromLatin1(name), "page");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Replaces what an existing file held. The file is closed when f goes out of scope, so the
    // bytes are written by the time the caller goes on.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    // The default budget of 1 GiB is far above these tiny pages, so only the page count limits the
    // cache. The lambda holds its own share of the gate and ignores the wanted scale: the gate's
    // image is always full size.
    std::unique_ptr<PageDecoder> make(qint64 budget = qint64(1) << 30)
    {
        auto d = std::make_unique<PageDecoder>(
            [gate = gate](const QString& p, std::stop_token s, const WantedScale&) { return (*gate)(p, s); }, budget);
        // The spies are attached before any request can be made, so no signal is missed. Each call
        // replaces them, and they then cover the new decoder only.
        ready = std::make_unique<QSignalSpy>(d.get(), &PageDecoder::pictureReady);
        failed = std::make_unique<QSignalSpy>(d.get(), &PageDecoder::pictureFailed);
        return d;
    }
    QStringList readyPaths() const
    {
        QStringList paths;
        for (const QList<QVariant>& signal : *ready)
            paths << signal.at(0).toString();
        return paths;
    }
    // Waits with the event loop running, so events for the test's thread are handled meanwhile;
    // false after ten seconds.
    static bool idle(PageDecoder& d)
    {
        return QTest::qWaitFor([&] { return d.isIdle(); }, 10000);
    }

    QTemporaryDir dir;
    std::shared_ptr<GatedDecode> gate = std::make_shared<GatedDecode>();
    std::unique_ptr<QSignalSpy> ready, failed;
};

} // namespace

TEST_F(PageDecoderTest, ANewerRequestStopsTheOlderDecodeAndOnlyItsPageArrives)
{
    auto decoder = make();
    EXPECT_FALSE(decoder->request(path("a.jpg")));
    // Without this wait the second request could arrive before a.jpg had begun, and there would be
    // no running decode to stop.
    ASSERT_TRUE(gate->waitStarted(path("a.jpg")));
    EXPECT_FALSE(decoder->request(path("bb.jpg")));
    EXPECT_EQ(decoder->pending(), path("bb.jpg"));
    gate->open();
    ASSERT_TRUE(idle(*decoder));
    EXPECT_EQ(gate->stopped(), QStringList { path("a.jpg") });
    EXPECT_EQ(readyPaths(), QStringList { path("bb.jpg") });
    EXPECT_EQ(ready->at(0).at(1).value<ShownPage>().picture.width(), GatedDecode::widthOf(path("bb.jpg")));
    EXPECT_TRUE(decoder->pending().isEmpty());
}

TEST_F(PageDecoderTest, ACancelledRequestShowsNothing)
{
    auto decoder = make();
    decoder->request(path("a.jpg"));
    ASSERT_TRUE(gate->waitStarted(path("a.jpg")));
    // The cancel comes while the gate still holds the decode; with the gate opened first, the page
    // could be finished and delivered before it.
    decoder->cancel();
    gate->open();
    ASSERT_TRUE(idle(*decoder));
    EXPECT_TRUE(ready->isEmpty());
    EXPECT_TRUE(decoder->pending().isEmpty());
}

TEST_F(PageDecoderTest, ARequestForThePageBeingReadAheadTakesThatDecodeOver)
{
    auto decoder = make();
    gate->open();
    decoder->request(path("a.jpg"));
    ASSERT_TRUE(idle(*decoder));
    // Shut again once a.jpg is through, so the read-ahead of bb.jpg is caught halfway when the
    // request for it comes.
    gate->close();
    decoder->readAhead(path("a.jpg"), { path("bb.jpg") });
    ASSERT_TRUE(gate->waitStarted(path("bb.jpg")));
    EXPECT_FALSE(decoder->request(path("bb.jpg")));
    gate->open();
    ASSERT_TRUE(idle(*decoder));
    EXPECT_EQ(readyPaths(), QStringList({ path("a.jpg"), path("bb.jpg") }));
    // One start and no stop: the request waited for the running decode instead of beginning
    // another.
    EXPECT_EQ(gate->started().count(path("bb.jpg")), 1);
    EXPECT_TRUE(gate->stopped().isEmpty());
}

TEST_F(PageDecoderTest, ReadAheadPagesComeFromTheCacheWithoutADecode)
{
    auto decoder = make();
    gate->open();
    decoder->request(path("bb.jpg"));
    ASSERT_TRUE(idle(*decoder));
    decoder->readAhead(path("bb.jpg"), { path("ccc.jpg"), path("a.jpg") });
    ASSERT_TRUE(idle(*decoder));
    const int decodes = int(gate->started().size());
    for (const char* name : { "ccc.jpg", "a.jpg", "bb.jpg" }) {
        SCOPED_TRACE(name);
        // A cached page is the return value itself, so nothing is left pending and no signal has
        // to be awaited.
        const std::optional<ShownPage> page = decoder->request(path(QString::fromLatin1(name)));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->picture.width(), GatedDecode::widthOf(path(QString::fromLatin1(name))));
        EXPECT_TRUE(decoder->pending().isEmpty());
    }
    EXPECT_EQ(gate->started().size(), decodes);
    EXPECT_EQ(decoder->cache().count(), 3);
}

TEST_F(PageDecoderTest, AFileChangedSinceItWasReadAheadIsDecodedAgain)
{
    auto decoder = make();
    gate->open();
    decoder->readAhead(path("a.jpg"), { path("bb.jpg") });
    ASSERT_TRUE(idle(*decoder));
    // 20 bytes in place of 4: the file differs in size, however coarse its time stamp is.
    write(QStringLiteral("bb.jpg"), "another page, longer");
    EXPECT_FALSE(decoder->request(path("bb.jpg")));
    ASSERT_TRUE(idle(*decoder));
    // A single entry, although bb.jpg was decoded twice: the read-ahead announces nothing.
    EXPECT_EQ(readyPaths(), QStringList { path("bb.jpg") });
    EXPECT_EQ(gate->started().count(path("bb.jpg")), 2);
}

TEST_F(PageDecoderTest, FailuresReachOnlyTheRequestThatWaitsForThem)
{
    auto decoder = make();
    gate->open();
    decoder->readAhead(path("a.jpg"), { path("x.bad") });
    ASSERT_TRUE(idle(*decoder));
    EXPECT_TRUE(failed->isEmpty()) << "a read-ahead failure is not the user's";
    EXPECT_FALSE(decoder->request(path("x.bad")));
    ASSERT_TRUE(idle(*decoder));
    // Fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failed->at(0).at(1).toString(), QStringLiteral("Cannot load picture \"%1\": broken").arg(path("x.bad")));
    EXPECT_TRUE(ready->isEmpty());
}

TEST_F(PageDecoderTest, TheCacheDropsTheFarthestPageFirst)
{
    // The narrowest of the pages. Rows are padded to four bytes, so the others can be a little
    // larger, which the half page added to the budgets absorbs. With a 30-character path a.jpg
    // takes 40 × 8 = 320 bytes and the others 352: a budget of 800 holds two (672) but not three
    // (1024), and 480 holds one.
    const qint64 page = QImage(GatedDecode::widthOf(path("a.jpg")), 8, QImage::Format_Grayscale8).sizeInBytes();
    struct Case {
        const char* name;
        qint64 budget;
        QStringList kept; // of shown a.jpg and its neighbours bb, ccc, dddd (nearest first)
    };
    const Case cases[] = {
        { "never more than three pages", qint64(1) << 30, { "a.jpg", "bb.jpg", "ccc.jpg" } },
        { "the memory budget holds two", 2 * page + page / 2, { "a.jpg", "bb.jpg" } },
        { "the shown page alone", page + page / 2, { "a.jpg" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoder = make(c.budget);
        gate->open();
        decoder->request(path("a.jpg"));
        ASSERT_TRUE(idle(*decoder));
        decoder->readAhead(path("a.jpg"), { path("bb.jpg"), path("ccc.jpg"), path("dddd.jpg") });
        ASSERT_TRUE(idle(*decoder));
        // Collected in the order of distance from a.jpg, so it can be compared with c.kept
        // directly.
        QStringList kept;
        for (const char* name : { "a.jpg", "bb.jpg", "ccc.jpg", "dddd.jpg" })
            if (decoder->cache().contains(path(QString::fromLatin1(name))))
                kept << QString::fromLatin1(name);
        EXPECT_EQ(kept, c.kept);
        EXPECT_LE(decoder->cache().bytes(), c.budget);
    }
}

TEST_F(PageDecoderTest, ADecodeNeverMakesAFourthPage)
{
    auto decoder = make();
    gate->open();
    decoder->request(path("a.jpg"));
    ASSERT_TRUE(idle(*decoder));
    decoder->readAhead(path("a.jpg"), { path("bb.jpg"), path("ccc.jpg") });
    ASSERT_TRUE(idle(*decoder));
    ASSERT_EQ(decoder->cache().count(), 3);
    gate->close();
    // A jump to a page far away whose neighbour is ccc.jpg: the rest goes before the decode.
    EXPECT_FALSE(decoder->request(path("dddd.jpg"), { path("ccc.jpg") }));
    // Looked at while the gate is shut, so this is the cache as it stands during the decode: a.jpg
    // and bb.jpg have gone, and ccc.jpg stays because it was named as a neighbour.
    EXPECT_EQ(decoder->cache().count(), 1);
    EXPECT_TRUE(decoder->cache().contains(path("ccc.jpg")));
    gate->open();
    ASSERT_TRUE(idle(*decoder));
    EXPECT_EQ(decoder->cache().count(), 2);
    EXPECT_EQ(readyPaths().last(), path("dddd.jpg"));
}

TEST_F(PageDecoderTest, TheReadAheadKeepsItsPagesAtTheZoomInForce)
{
    auto decoder = make();
    gate->open();
    const Rendition half { { ZoomMode::percent, 50 }, {} };
    decoder->setRendition(half);
    EXPECT_FALSE(decoder->request(path("bb.jpg")));
    ASSERT_TRUE(idle(*decoder));
    decoder->readAhead(path("bb.jpg"), { path("dddd.jpg") });
    ASSERT_TRUE(idle(*decoder));
    for (const char* name : { "bb.jpg", "dddd.jpg" }) {
        SCOPED_TRACE(name);
        const std::optional<ShownPage> page = decoder->request(path(QString::fromLatin1(name)));
        ASSERT_TRUE(page);
        // Odd widths round up: 41 becomes 21. The gate delivered the full size, so the halving is
        // the decoder's work, and natural() still tells the size before it.
        EXPECT_EQ(page->picture.width(), (GatedDecode::widthOf(path(QString::fromLatin1(name))) + 1) / 2);
        EXPECT_EQ(page->made.natural().width(), GatedDecode::widthOf(path(QString::fromLatin1(name))));
    }
    // Another zoom: the copies of the old one are gone, the next request decodes anew.
    const int decodes = int(gate->started().size());
    // True here, where the pages must be made anew; the last line of the test gets false, where
    // they need not be.
    EXPECT_TRUE(decoder->setRendition(Rendition { { ZoomMode::natural }, {} }));
    EXPECT_EQ(decoder->cache().count(), 0);
    EXPECT_FALSE(decoder->request(path("bb.jpg")));
    ASSERT_TRUE(idle(*decoder));
    EXPECT_EQ(gate->started().size(), decodes + 1);
    EXPECT_EQ(ready->last().at(1).value<ShownPage>().picture.width(), GatedDecode::widthOf(path("bb.jpg")));
    // A view of another size changes nothing at natural size.
    EXPECT_FALSE(decoder->setRendition(Rendition { { ZoomMode::natural }, { QSize(500, 400), 10, 1 } }));
}
