// SPDX-License-Identifier: GPL-3.0-or-later
// The help window on a CHM of 2,000 topics: contents on opening, and the search index it builds.
#include "help/helpwindow.h"
#include "helpcore/chmarchive.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"
#include "helpcore/searchindex.h"
#include "platform/helperpath.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chm_lib.h>

#include <cstdio>

namespace {

using namespace vorundel;

constexpr int kChapters = 100;
constexpr int kTopicsPerChapter = 20; // 2,000 topics
constexpr const char* kStamp = "help-2000 v1";

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A book like the canon edition: one topic per column of text, CJK paragraphs, a two-level contents
// and a keyword per topic; compiled with chmcmd as tools/build-chm.sh does.
QString book()
{
    static const QString chm = [] {
        const char* env = std::getenv("VORUNDEL_BENCH_DATA");
        const QString root
            = QString::fromLocal8Bit(env && *env ? env : VORUNDEL_BENCH_DATA) + QStringLiteral("/help2000");
        const QString out = root + QStringLiteral("/book.chm");
        QFile stamp(root + QStringLiteral("/stamp"));
        if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == kStamp && QFile::exists(out))
            return out;
        std::fprintf(stderr, "Generating a CHM of %d topics in %s\n", kChapters * kTopicsPerChapter, qPrintable(root));
        const QString src = root + QStringLiteral("/src");
        QString files, contents, index;
        const QString text = QStringLiteral("般若波羅蜜是一切諸法實相，不可破不可壞。若有佛若無佛，常住法位。");
        for (int c = 0; c < kChapters; ++c) {
            contents += QStringLiteral(
                "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"卷%1\"></OBJECT><UL>\n")
                            .arg(c + 1);
            for (int t = 0; t < kTopicsPerChapter; ++t) {
                const QString name
                    = QStringLiteral("T25%1%2.htm").arg(c, 3, 10, QLatin1Char('0')).arg(t, 2, 10, QLatin1Char('0'));
                QString page
                    = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>").arg(name);
                for (int p = 0; p < 12; ++p)
                    page += QStringLiteral("<p>%1 %2 第%3段</p>").arg(text).arg(c * kTopicsPerChapter + t).arg(p);
                write(src + QLatin1Char('/') + name, (page + QStringLiteral("</body></html>")).toUtf8());
                files += name + QStringLiteral("\r\n");
                const QString entry
                    = QStringLiteral("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1 "
                                     "第%2頁\"><param name=\"Local\" value=\"%3\"></OBJECT>\n")
                          .arg(text.left(6))
                          .arg(c * kTopicsPerChapter + t)
                          .arg(name);
                contents += entry;
                index += entry;
            }
            contents += QStringLiteral("</UL>\n");
        }
        write(src + QStringLiteral("/book.hhc"),
            (QStringLiteral("<HTML><BODY><UL>\n") + contents + QStringLiteral("</UL></BODY></HTML>")).toUtf8());
        write(src + QStringLiteral("/book.hhk"),
            (QStringLiteral("<HTML><BODY><UL>\n") + index + QStringLiteral("</UL></BODY></HTML>")).toUtf8());
        write(src + QStringLiteral("/book.hhp"),
            ("[OPTIONS]\r\nDefault topic=T2500000.htm\r\nTitle=bench\r\nContents file=book.hhc\r\nIndex "
             "file=book.hhk\r\n\r\n[FILES]\r\n"
                + files)
                .toUtf8());
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(VORUNDEL_SOURCE_DIR "/tools/build-chm.sh"), { src, out });
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            std::fprintf(stderr, "build-chm.sh failed\n");
        write(root + QStringLiteral("/stamp"), kStamp);
        return out;
    }();
    return chm;
}

// The windows measured remember their state in a folder of the benchmark's, not the user's.
class ScratchConfig {
public:
    ScratchConfig()
        : old_(qgetenv("XDG_CONFIG_HOME"))
        , had_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QFileInfo(book()).path() + QStringLiteral("/config")));
    }
    ~ScratchConfig()
    {
        if (had_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray old_;
    bool had_;
};

// Ours: a new help window opening the book at its start topic, contents tree and index filled.
void contentsOurs(benchmark::State& state)
{
    const ScratchConfig config;
    const QString chm = book();
    for (auto _ : state) {
        HelpWindow window;
        window.showTopic(chm, {});
        QCoreApplication::processEvents();
        if (window.contents().entries().size() != kChapters * (kTopicsPerChapter + 1))
            state.SkipWithError("the contents are incomplete");
        window.hide();
    }
}

// Limit: what any reader does first, opening the archive and reading its sitemap's bytes.
void contentsLimit(benchmark::State& state)
{
    const QString chm = book();
    for (auto _ : state) {
        const ChmArchive archive(chm);
        benchmark::DoNotOptimize(archive.read(archive.contentsFile()));
    }
}

// Ours: the search index over every topic, given the sitemaps' topics as the window has them from
// showing its contents and index.
void searchOurs(benchmark::State& state)
{
    const ChmArchive archive(book());
    const QList<TopicLink> named
        = SearchIndex::topicsNamedIn(HelpContents::fromArchive(archive), KeywordIndex::fromArchive(archive));
    const std::atomic<bool> cancel { false };
    for (auto _ : state) {
        const std::optional<SearchIndex> index = SearchIndex::build(archive, named, {}, cancel);
        if (!index || index->topics().size() != kChapters * kTopicsPerChapter)
            state.SkipWithError("not every topic was indexed");
    }
}

// Limit: reading every topic's bytes out of the archive.
void searchLimit(benchmark::State& state)
{
    const ChmArchive archive(book());
    for (auto _ : state)
        for (const QString& path : archive.paths())
            if (path.endsWith(QLatin1String(".htm")))
                benchmark::DoNotOptimize(archive.read(path));
}

// For information: the same reading with chmlib in this process, as the reader did before a
// damaged file could end it; beside searchLimit it gives what the helper process costs.
void readInProcess(benchmark::State& state)
{
    const ChmArchive archive(book());
    const QStringList paths = archive.paths();
    chmFile* file = chm_open(QFile::encodeName(book()).constData());
    if (!file) {
        state.SkipWithError("chmlib cannot open the book");
        return;
    }
    for (auto _ : state)
        for (const QString& path : paths) {
            if (!path.endsWith(QLatin1String(".htm")))
                continue;
            chmUnitInfo unit {};
            if (chm_resolve_object(file, path.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS)
                continue;
            QByteArray bytes(qsizetype(unit.length), Qt::Uninitialized);
            benchmark::DoNotOptimize(chm_retrieve_object(
                file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, LONGINT64(unit.length)));
        }
    chm_close(file);
}

// Opening the book as the window does (the helper started, the listing and #SYSTEM read): the
// product's confined helper, then the same helper giving nothing up. Side by side they give what
// confinement costs each archive opened.
void openConfined(benchmark::State& state)
{
    const QString chm = book();
    for (auto _ : state)
        if (!ChmArchive(chm).isOpen())
            state.SkipWithError("the book does not open");
}

void openUnconfined(benchmark::State& state)
{
    const QString chm = book();
    const QString helper = helperPath(QStringLiteral("vorundel-chm-unconfined"));
    for (auto _ : state)
        if (!ChmArchive(chm, helper).isOpen())
            state.SkipWithError("the book does not open");
}

// Reading every topic through the unconfined helper: beside searchLimit, what the filter costs.
void readUnconfined(benchmark::State& state)
{
    const ChmArchive archive(book(), helperPath(QStringLiteral("vorundel-chm-unconfined")));
    for (auto _ : state)
        for (const QString& path : archive.paths())
            if (path.endsWith(QLatin1String(".htm")))
                benchmark::DoNotOptimize(archive.read(path));
}

// The longest the window's event loop waits between two turns while the index is built on the
// worker: the freeze a reader would feel. Reported as the iteration's time.
void searchStall(benchmark::State& state)
{
    const ScratchConfig config;
    const QString chm = book();
    for (auto _ : state) {
        // Each round a new window, so that the index is built again.
        HelpWindow window;
        window.showTopic(chm, {});
        auto* results = window.findChild<QListWidget*>(QStringLiteral("helpSearchResults"));
        auto* progress = window.findChild<QProgressBar*>(QStringLiteral("helpSearchProgress"));
        QElapsedTimer sinceTurn;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTurn.nsecsElapsed());
            sinceTurn.restart();
        });
        tick.start();
        sinceTurn.start();
        window.search(QStringLiteral("常住法位"));
        while (progress->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (results->count() != kChapters * kTopicsPerChapter)
            state.SkipWithError("the search found too little");
        state.SetIterationTime(double(longest) / 1e9);
        window.hide();
    }
}

BENCHMARK(contentsOurs)->Name("help_contents/2000/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(contentsLimit)
    ->Name("help_contents/2000/limit")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);
BENCHMARK(searchOurs)->Name("help_search/2000/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(searchLimit)->Name("help_search/2000/limit")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(readInProcess)
    ->Name("help_search/2000/inprocess")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);
BENCHMARK(openConfined)->Name("help_open/2000/confined")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(openUnconfined)
    ->Name("help_open/2000/unconfined")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);
BENCHMARK(readUnconfined)
    ->Name("help_search/2000/unconfined")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);
BENCHMARK(searchStall)->Name("help_search/2000/stall")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
