// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing a metafile in the vorundel-metafile child costs against drawing it in process:
// a small WMF (start-up of the child dominates) and a large EMF (the pixels' way back does).
// The files are those of the shared corpus; without it the rows are skipped.
#include "metafilehelper/emf.h"
#include "metafilehelper/wmf.h"
#include "pictures/metafileclient.h"
#include "pictures/picturefile.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace vorundel;

namespace {

struct Case {
    const char* name;
    MetafileKind kind;
    const char* file; // under the corpus's pictures/
};

const Case kCases[] = {
    { "small_wmf", MetafileKind::wmf, "wmf/sample.wmf" }, // 19 KB, 302 × 271
    { "large_emf", MetafileKind::emf, "emf/test-109.emf" }, // 215 KB, 960 × 719
};

// Pages are turned by a reader, not in a burst: the paced rows leave 100 ms (untimed) between
// pictures, the time the helper has to get the next picture's process ready. Both rows alike.
void readingPause(benchmark::State& state, int pauseMs)
{
    if (pauseMs == 0)
        return;
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    state.ResumeTiming();
}

QString corpusFile(const Case& c)
{
    return QStringLiteral(VORUNDEL_CORPUS_DIR "/pictures/") + QString::fromLatin1(c.file);
}

void child(benchmark::State& state, const Case& c, int pauseMs)
{
    const QString path = corpusFile(c);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the shared corpus is not there");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeMetafileInChild(c.kind, path).constBits());
        readingPause(state, pauseMs);
    }
}

// The same work the child does: read the file, draw it.
void inProcess(benchmark::State& state, const Case& c, int pauseMs)
{
    const QString path = corpusFile(c);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the shared corpus is not there");
        return;
    }
    for (auto _ : state) {
        const QByteArray data = readPictureFile(path);
        const QImage image = c.kind == MetafileKind::wmf ? decodeWmf(data, path) : decodeEmf(data, path);
        benchmark::DoNotOptimize(image.constBits());
        readingPause(state, pauseMs);
    }
}

const bool registered = [] {
    for (const Case& c : kCases)
        for (const int pauseMs : { 0, 100 }) {
            const std::string base = std::string("metafile/") + c.name + (pauseMs ? "_paced" : "");
            // A paced row spends most of its wall time in the pauses: a fixed count keeps
            // ./bench.sh short instead of filling a second of timed work.
            const auto rows = [pauseMs](benchmark::internal::Benchmark* b) {
                b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
                if (pauseMs)
                    b->Iterations(30);
                else
                    b->MinTime(1.0);
            };
            rows(benchmark::RegisterBenchmark(
                (base + "/child").c_str(), [&c, pauseMs](benchmark::State& s) { child(s, c, pauseMs); }));
            rows(benchmark::RegisterBenchmark(
                (base + "/inprocess").c_str(), [&c, pauseMs](benchmark::State& s) { inProcess(s, c, pauseMs); }));
        }
    return true;
}();

} // namespace
