// SPDX-License-Identifier: GPL-3.0-or-later
// Big scans in the window: the memory a shown A3 page costs, painting while it scrolls, how long
// the window's thread goes without a timer tick while one decodes, and a step to a page read ahead.
#include "datagen.h"
#include "scans.h"

#include "exitafterpaint.h"
#include "pictures/loader.h"
#include "ui/form1.h"
#include "ui/frame1.h"
#include "ui/image.h"
#include "ui/pagedecoder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using namespace vorundel;

namespace benchdata {

std::string dataRoot()
{
    const char* env = std::getenv("VORUNDEL_BENCH_DATA");
    return env && *env ? env : VORUNDEL_BENCH_DATA;
}

const std::string& a3Scan(bool colour)
{
    struct Files {
        std::string grey, colour;
    };
    static const Files files = [] {
        constexpr const char* kStamp = "vorundel A3 scans 1, seed 1512";
        const std::string folder = dataRoot() + "/scans600";
        Files f { folder + "/grey.jpg", folder + "/colour.jpg" };
        std::ifstream in(folder + "/stamp");
        const std::string stamp((std::istreambuf_iterator<char>(in)), {});
        if (stamp != kStamp) {
            std::fprintf(stderr, "Generating A3 600 dpi scans in %s\n", folder.c_str());
            for (const bool c : { false, true }) {
                const std::string jpeg = makeScan(c, 1512 + c, kA3At600);
                writeFile(c ? f.colour : f.grey, jpeg.data(), jpeg.size());
            }
            writeFile(folder + "/stamp", kStamp, std::strlen(kStamp));
        }
        return f;
    }();
    return colour ? files.colour : files.grey;
}

// A collection in the scratch folder: one note per entry (title, image name, spot); every image
// name is a link to the scan given for it.
std::string makeCollection(const std::string& name, const std::vector<Note>& notes)
{
    const std::string folder = benchdata::dataRoot() + "/scratch/" + name;
    fs::remove_all(folder);
    std::string text = "\xEF\xBB\xBF";
    for (const Note& n : notes) {
        text += n.title + "=" + n.image + "|" + std::to_string(n.x) + "|" + std::to_string(n.y) + "|\r\n";
        const std::string image = folder + "/img/" + n.image.substr(0, 1) + "/" + n.image;
        if (!fs::exists(image)) {
            fs::create_directories(fs::path(image).parent_path());
            fs::create_symlink(n.scan, image);
        }
    }
    benchdata::writeFile(folder + "/data.txt", text.data(), text.size());
    benchdata::writeFile(folder + "/zemorin100.txt", "", 0);
    return folder;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace benchdata

namespace {

using benchdata::makeCollection;
using benchdata::waitUntil;

std::unique_ptr<TForm1> openForm(const std::string& folder)
{
    auto form = std::make_unique<TForm1>(QString::fromStdString(folder));
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// The note shown as a click on the tree shows it, waiting for its page when it is decoded.
bool showNote(TForm1& form, int node)
{
    form.selectNode(node);
    form.tvClick();
    return waitUntil([&] { return form.pageDecoder()->pending().isEmpty(); });
}

long residentKb()
{
    return processStatusKb("VmRSS");
}

// ---------------------------------------------------------------------------------------------
// Memory of a shown A3 page: what showing it adds to the resident set, against its pixels.

void shownPageMemory(benchmark::State& state)
{
    const std::string folder = makeCollection("a3memory", { { "note", "a3.jpg", 100, 100, benchdata::a3Scan(true) } });
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = openForm(folder);
        const long before = residentKb();
        state.ResumeTiming();
        if (!showNote(*form, 0) || form->Frame11->currentImage.isEmpty()) {
            state.SkipWithError("the page was not shown");
            break;
        }
        form->repaint();
        waitUntil([&] { return form->pageDecoder()->isIdle(); });
        state.PauseTiming();
        added = std::max(added, double(residentKb() - before) * 1024);
        form.reset();
        state.ResumeTiming();
    }
    state.counters["added_bytes"] = added;
    state.counters["decoded_bytes"] = double(benchdata::kA3At600.width) * benchdata::kA3At600.height * 4;
}

// ---------------------------------------------------------------------------------------------
// Paint while scrolling: one scroll step and paint of the 760 × 300 view.

void scrollPaint(benchmark::State& state, const std::string& scan)
{
    TFrame1 frame;
    frame.resize(760, 300);
    frame.show();
    frame.showPicture(loadPicture(QString::fromStdString(scan)));
    QCoreApplication::processEvents();
    bool far = false;
    for (auto _ : state) {
        // Steps of a whole view, so every paint exposes the view afresh.
        far = !far;
        frame.horizontalScrollBar()->setValue(far ? 1300 : 500);
        frame.verticalScrollBar()->setValue(far ? 1600 : 1000);
        frame.viewport()->repaint();
    }
}

// ---------------------------------------------------------------------------------------------
// Window responsiveness: the longest gap between 5 ms ticks on the window's thread, from the
// click until the A3 colour page is painted.

void responsiveness(benchmark::State& state)
{
    const std::string folder = makeCollection("a3ticks", { { "note", "a3.jpg", 3000, 4000, benchdata::a3Scan(true) } });
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = openForm(folder);
        state.ResumeTiming();
        QElapsedTimer clock;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(5);
        qint64 last = 0, gap = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        clock.start();
        ticks.start();
        form->selectNode(0);
        form->tvClick();
        const bool shown = waitUntil([&] { return form->pageDecoder()->pending().isEmpty(); });
        form->repaint();
        const qint64 now = clock.nsecsElapsed();
        gap = std::max(gap, now - last);
        ticks.stop();
        if (!shown || form->Frame11->currentImage.isEmpty()) {
            state.SkipWithError("the page was not shown");
            break;
        }
        longest = std::max(longest, double(gap) / 1e6);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = longest;
}

// ---------------------------------------------------------------------------------------------
// A step to the next note: on another page already read ahead, or on the same page.

void step(benchmark::State& state, bool otherPage)
{
    const std::string& scan = benchdata::a3Scan(true);
    const std::string folder = makeCollection(otherPage ? "a3step-other" : "a3step-same",
        { { "first", "pa.jpg", 3000, 4000, scan }, { "second", otherPage ? "pb.jpg" : "pa.jpg", 3500, 5000, scan } });
    auto form = openForm(folder);
    if (!showNote(*form, 0) || !showNote(*form, 1) || !showNote(*form, 0)
        || !waitUntil([&] { return form->pageDecoder()->isIdle(); })) {
        state.SkipWithError("the pages were not shown");
        return;
    }
    int next = 1;
    int waited = 0;
    for (auto _ : state) {
        form->selectNode(next);
        form->tvClick();
        waited += !form->pageDecoder()->pending().isEmpty();
        form->Frame11->viewport()->repaint();
        next ^= 1;
    }
    if (waited)
        state.SkipWithError("a step waited for a decode: the page was not read ahead");
}

[[maybe_unused]] const bool registered = [] {
    using benchmark::kMillisecond;
    auto add = [](const std::string& name, auto&& fn) {
        return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(kMillisecond)->UseRealTime();
    };
    add("a3_memory/colour/ours", shownPageMemory)->Iterations(2);
    add("a3_scroll_paint/colour/ours", [](benchmark::State& s) { scrollPaint(s, benchdata::a3Scan(true)); })
        ->MinTime(0.5)
        ->Repetitions(3);
    add("a3_scroll_paint/colour/a4", [](benchmark::State& s) { scrollPaint(s, benchdata::a4Scan(true)); })
        ->MinTime(0.5)
        ->Repetitions(3);
    add("a3_responsiveness/colour/ours", responsiveness)->Iterations(3);
    add("a3_step/other_page/ours", [](benchmark::State& s) { step(s, true); })->MinTime(0.5)->Repetitions(3);
    add("a3_step/same_page/limit", [](benchmark::State& s) { step(s, false); })->MinTime(0.5)->Repetitions(3);
    return true;
}();

} // namespace
