// SPDX-License-Identifier: GPL-3.0-or-later
// The page at the size the user chose: a fitted page decoded at a fraction of its size, showing
// and scrolling it against natural size, and a zoom step on the window's thread.
#include "datagen.h"
#include "scans.h"
#include "sidebyside.h"

#include "pictures/jpeg.h"
#include "ui/form1.h"
#include "ui/frame1.h"
#include "ui/pagedecoder.h"
#include "ui/viewactions.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>

#include <chrono>
#include <memory>

using namespace vorundel;
using benchdata::waitUntil;

namespace {

const double kFrameMs = 1000.0 / 60;

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A page view of the given size, shown, at a zoom mode.
std::unique_ptr<TFrame1> makeFrame(QSize size, ZoomMode mode)
{
    auto frame = std::make_unique<TFrame1>();
    frame->resize(size);
    frame->show();
    frame->setZoomMode(mode);
    QCoreApplication::processEvents();
    return frame;
}

// What the decoding thread does for a page, then shown and painted as the window does.
const char* showAtLook(TFrame1& frame, const QString& file)
{
    ShownPage page = PageDecoder::makePage(PageDecoder::fileDecoder(), file, {}, frame.rendition());
    if (page.picture.isNull())
        return "no page";
    frame.showPicture(std::move(page));
    frame.repaint();
    return nullptr;
}

// Fit page in a 1,000 × 700 view: the A3 600 dpi scan decoded at an eighth and its copy made,
// against libjpeg-turbo's full decode of it.
void fitPageDecode(benchmark::State& state)
{
    const std::string path = benchdata::a3Scan(true);
    const Rendition fit { { ZoomMode::fitPage }, { QSize(1000, 700), 0, 1 } };
    tjhandle tj = tjInitDecompress();
    benchdata::inTurns(
        state, "ours_ms",
        [&]() -> const char* {
            const ShownPage page = PageDecoder::makePage(PageDecoder::fileDecoder(), qs(path), {}, fit);
            return page.picture.width() <= 1000 && page.picture.height() <= 700 ? nullptr : "the page does not fit";
        },
        "limit_ms", [&] { return benchdata::tjDecodeOnce(tj, path, TJPF_BGRX); });
    tjDestroy(tj);
}

// The eighth alone: the reader's decode of the A3 scan at 1/8 (its DC coefficients, on several
// threads) against libjpeg-turbo's own 1/8 decode (DCT scaling), each reading the file.
void eighthDecode(benchmark::State& state)
{
    const std::string path = benchdata::a3Scan(true);
    tjhandle tj = tjInitDecompress();
    const tjscalingfactor eighth { 1, 8 };
    benchdata::inTurns(
        state, "ours_ms",
        [&]() -> const char* {
            std::size_t size = 0;
            const auto bytes = benchdata::readAll(path, size);
            const QImage image
                = decodeJpeg(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.get()), qsizetype(size)),
                    qs(path), {}, [](QSize) { return 0.1; });
            return image.width() == TJSCALED(benchdata::kA3At600.width, eighth) ? nullptr : "not an eighth";
        },
        "libjpeg_ms",
        [&]() -> const char* {
            std::size_t size = 0;
            const auto jpeg = benchdata::readAll(path, size);
            const int width = TJSCALED(benchdata::kA3At600.width, eighth);
            const int height = TJSCALED(benchdata::kA3At600.height, eighth);
            std::unique_ptr<unsigned char[]> pixels(new unsigned char[std::size_t(width) * height * 4]);
            if (tjDecompress2(
                    tj, jpeg.get(), (unsigned long)size, pixels.get(), width, width * 4, height, TJPF_BGRX, 0))
                return "tjDecompress2 failed";
            benchmark::DoNotOptimize(pixels.get());
            return nullptr;
        });
    tjDestroy(tj);
}

// The A4 300 dpi scan shown at fit width in a view 1,000 wide, against natural size.
void fitWidthDisplay(benchmark::State& state)
{
    const QString file = qs(benchdata::a4Scan(true));
    auto fitted = makeFrame({ 1000, 700 }, ZoomMode::fitWidth);
    auto natural = makeFrame({ 1000, 700 }, ZoomMode::natural);
    benchdata::inTurns(
        state, "fit_width_ms", [&] { return showAtLook(*fitted, file); }, "natural_ms",
        [&] { return showAtLook(*natural, file); });
    if (fitted->Image1->width() > 1000)
        state.SkipWithError("the page is wider than the view");
}

// One scroll step of a whole view down the page and its paint, at fit width and at natural size.
void scrollPaint(benchmark::State& state)
{
    const QString file = qs(benchdata::a4Scan(true));
    auto fitted = makeFrame({ 1000, 700 }, ZoomMode::fitWidth);
    auto natural = makeFrame({ 1000, 700 }, ZoomMode::natural);
    if (showAtLook(*fitted, file) || showAtLook(*natural, file)) {
        state.SkipWithError("no page");
        return;
    }
    const auto stepper = [](TFrame1& frame) {
        return [&frame, far = false]() mutable -> const char* {
            far = !far;
            frame.verticalScrollBar()->setValue(far ? 700 : 0);
            frame.viewport()->repaint();
            return nullptr;
        };
    };
    benchdata::inTurns(state, "fit_width_ms", stepper(*fitted), "natural_ms", stepper(*natural));
}

// Ctrl+plus (and back with Ctrl+minus) on a shown A4 page: the window's thread from the key to
// the view painted, the new copy being made meanwhile on the decoding thread. In frames of 60 Hz.
void zoomStep(benchmark::State& state)
{
    const std::string folder
        = benchdata::makeCollection("zoomstep", { { "note", "a4.jpg", 1200, 1700, benchdata::a4Scan(true) } });
    TForm1 form(qs(folder));
    form.resize(1200, 900);
    form.show();
    QCoreApplication::processEvents();
    form.selectNode(0);
    form.tvClick();
    if (!waitUntil([&] { return form.pageDecoder()->isIdle(); }) || form.Frame11->currentImage.isEmpty()) {
        state.SkipWithError("the page was not shown");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    bool in = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        (in ? form.viewActions->zoomIn : form.viewActions->zoomOut)->trigger();
        form.Frame11->viewport()->repaint();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        in = !in;
        state.PauseTiming();
        const bool made = waitUntil([&] { return form.pageDecoder()->isIdle(); });
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("the new copy did not come");
            return;
        }
    }
    state.counters["step_ms"] = benchdata::median(times);
    state.counters["frames"] = benchdata::median(times) / kFrameMs;
}

[[maybe_unused]] const bool registered = [] {
    using benchmark::kMillisecond;
    auto add = [](const char* name, auto&& fn) {
        return benchmark::RegisterBenchmark(name, fn)->Unit(kMillisecond)->UseRealTime();
    };
    add("fit_page/a3colour/side_by_side", fitPageDecode)->MinTime(2.0);
    add("fit_page/a3colour/eighth_side_by_side", eighthDecode)->MinTime(2.0);
    add("fit_width/a4colour/side_by_side", fitWidthDisplay)->MinTime(2.0);
    add("fit_width_scroll/a4colour/side_by_side", scrollPaint)->MinTime(1.0);
    add("zoom_step/a4colour/ours", zoomStep)->Iterations(20);
    return true;
}();

} // namespace
