// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a page whose name differs in case from the record, in a folder of 5,000 files, against the exact name.
#include "datagen.h"

#include "pictures/loader.h"
#include "platform/casefoldpath.h"
#include "ui/frame1.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorundel;

namespace {

constexpr int kFiles = 5000;
constexpr const char* kStamp = "vorundel casepath data 1";

// <bench data>/casepath/Img/A/: A0000.JPG … A4999.JPG, as a Windows CD names them; A2500.JPG is a
// real A4 scan, the others are empty. Made once; kept apart from the page display data.
const QString& collection()
{
    static const QString folder = [] {
        const std::string root = std::string(VORUNDEL_BENCH_DATA) + "/casepath";
        const std::string pages = root + "/Img/A";
        std::string stamp;
        if (std::FILE* f = std::fopen((root + "/stamp").c_str(), "r")) {
            char buffer[64] = {};
            stamp = std::fgets(buffer, sizeof buffer, f) ? buffer : "";
            std::fclose(f);
        }
        if (stamp != kStamp) {
            fs::remove_all(root);
            fs::create_directories(pages);
            for (int i = 0; i < kFiles; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "/A%04d.JPG", i);
                if (i == kFiles / 2) {
                    const std::string scan = benchdata::makeScan(false, 1509);
                    benchdata::writeFile(pages + name, scan.data(), scan.size());
                } else {
                    ::close(::open((pages + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
                }
            }
            benchdata::writeFile(root + "/stamp", kStamp, std::strlen(kStamp));
        }
        // A folder changed in the last seconds is listed anew on every lookup (its time may not
        // move with the next change yet); the figure is about a collection at rest.
        struct stat st { };
        ::stat(pages.c_str(), &st);
        const auto age = std::time(nullptr) - st.st_mtime;
        if (age < 3)
            std::this_thread::sleep_for(std::chrono::seconds(3 - age));
        return QFile::decodeName(root.c_str());
    }();
    return folder;
}

const QString kExact = QStringLiteral("Img\\A\\A2500.JPG");
const QString kOtherCase = QStringLiteral("img\\a\\a2500.jpg"); // as a record made on Windows names it

// What ShowNote does for a new page: find the file, decode it, show it, paint. Both names are
// shown in every iteration, in turns, so that a change in the machine's load meets both alike;
// each side's time is a counter (milliseconds per page).
void showPages(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QString folder = collection();
    TFrame1 frame;
    frame.resize(760, 300);
    frame.show();
    QCoreApplication::processEvents();
    auto show = [&](const QString& stored) {
        const auto start = Clock::now();
        const QString path = resolveCasePath(folder, stored);
        frame.showPicture(loadPicture(path));
        frame.repaint();
        const bool shown = frame.Image1->picture().width() == 2480;
        if (!shown)
            state.SkipWithError("the page was not shown");
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double exact = 0, other = 0;
    bool otherFirst = false;
    for (auto _ : state) {
        if (otherFirst) {
            other += show(kOtherCase);
            exact += show(kExact);
        } else {
            exact += show(kExact);
            other += show(kOtherCase);
        }
        otherFirst = !otherFirst;
    }
    const double n = double(state.iterations());
    state.counters["exact_ms"] = exact / n;
    state.counters["other_case_ms"] = other / n;
}

// The lookup alone, with the folder's listing kept (not a figure: what the page display hides).
void lookup(benchmark::State& state, const QString& stored)
{
    const QString folder = collection();
    const QString expected = folder + QStringLiteral("/Img/A/A2500.JPG");
    QString path;
    for (auto _ : state) {
        path = resolveCasePath(folder, stored);
        benchmark::DoNotOptimize(path.constData());
    }
    if (path != expected)
        state.SkipWithError("the lookup found another file");
}

// The lookup when the folder changed since it was listed: all 5,000 names are read and folded.
void lookupChanged(benchmark::State& state)
{
    const QString folder = collection();
    const QByteArray pages = QFile::encodeName(folder) + "/Img/A";
    for (auto _ : state) {
        state.PauseTiming();
        timespec times[2] {};
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600 - state.iterations();
        ::utimensat(AT_FDCWD, pages.constData(), times, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(resolveCasePath(folder, kOtherCase).constData());
    }
}

const bool registered = [] {
    auto add = [](const char* name, auto&& fn) {
        return benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
    };
    add("casepath/5000/pages", showPages)->MinTime(2.0);
    add("casepath_lookup/5000/other_case", [](benchmark::State& st) {
        lookup(st, kOtherCase);
    })->Unit(benchmark::kMicrosecond);
    add("casepath_lookup/5000/exact", [](benchmark::State& st) { lookup(st, kExact); })->Unit(benchmark::kMicrosecond);
    add("casepath_lookup/5000/changed", lookupChanged)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
