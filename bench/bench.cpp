// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's figures, each measured side by side with its limit in one run. bench.sh prints
// the ratios; the names below ("figure/case/side") are what it pairs up.
#include "datagen.h"
#include "scans.h"
#include "sidebyside.h"

#include "index/outline.h"
#include "index/records.h"
#include "links/citationindex.h"
#include "pictures/loader.h"
#include "settings/readerpreferences.h"
#include "ui/form1.h"
#include "ui/frame1.h"
#include "ui/matchmodel.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace vorundel;
using namespace benchdata;

namespace {

// Bump when the generator changes, so old data is made anew.
constexpr const char* kDataStamp = "vorundel bench data 2, seed 1509";
constexpr std::uint64_t kSeed = 1509;

struct Data {
    std::string root;
    std::string small; // folder: 100,000-line collection
    std::string large; // folder: 1,000,000-line collection
    std::string empty; // folder: a collection with an empty index
    std::string resume; // folder: the 100,000-line index again, left at a note deep in it
    std::string grey, colour; // A4 scans
    std::string scratch;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeCollection(const std::string& folder, int lines, std::uint64_t seed)
{
    const std::u16string text = benchdata::makeOutline(lines, seed);
    benchdata::writeFile(folder + "/data.txt", text.data(), text.size() * sizeof(char16_t));
    // The marker keeps the settings file in the collection folder.
    benchdata::writeFile(folder + "/zemorin100.txt", "", 0);
}

QString qs(const std::string& s);

// The readers started by the benchmarks read the user's settings from the data folder, never
// from the user's own; the resume collection is left there at a note 70 % of the way down.
void prepareResume(const std::string& from, const std::string& folder, const std::string& config)
{
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(folder);
    fs::copy_file(from + "/data.txt", folder + "/data.txt", fs::copy_options::overwrite_existing);
    benchdata::writeFile(folder + "/zemorin100.txt", "", 0);
    Outline tree;
    Records records;
    tree.LoadFromFile(qs(folder + "/data.txt"));
    SplitRecords(tree, records);
    int node = tree.count() * 7 / 10;
    while (node < tree.count() && tree.data(node) == -1)
        ++node;
    if (node >= tree.count())
        throw std::runtime_error("no note to resume at");
    storeResumePoint(qs(folder),
        { node + 1, QString::fromStdU16String(std::u16string(tree.text(node))), 0, 400, QStringLiteral("natural") });
}

const Data& data()
{
    static const Data d = [] {
        Data d;
        const char* env = std::getenv("VORUNDEL_BENCH_DATA");
        d.root = env && *env ? env : VORUNDEL_BENCH_DATA;
        d.small = d.root + "/outline100k";
        d.large = d.root + "/outline1m";
        d.grey = d.root + "/scans/grey.jpg";
        d.colour = d.root + "/scans/colour.jpg";
        d.scratch = d.root + "/scratch";
        d.empty = d.root + "/empty";
        d.resume = d.root + "/outline100k-resume";
        const std::string stamp = d.root + "/stamp";
        if (readText(stamp) != kDataStamp) {
            std::fprintf(stderr, "Generating benchmark data in %s\n", d.root.c_str());
            writeCollection(d.small, 100'000, kSeed);
            writeCollection(d.large, 1'000'000, kSeed + 1);
            for (const bool colour : { false, true }) {
                const std::string jpeg = benchdata::makeScan(colour, kSeed + 2 + colour);
                benchdata::writeFile(colour ? d.colour : d.grey, jpeg.data(), jpeg.size());
            }
            benchdata::writeFile(stamp, kDataStamp, std::strlen(kDataStamp));
        }
        fs::create_directories(d.scratch);
        prepareResume(d.small, d.resume, d.root + "/config");
        benchdata::writeFile(d.empty + "/data.txt", "", 0);
        benchdata::writeFile(d.empty + "/zemorin100.txt", "", 0);
        return d;
    }();
    return d;
}

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// ---------------------------------------------------------------------------------------------
// Page display: file → picture → first paint of the page view.

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void pageOurs(benchmark::State& state, const std::string& path, QImage::Format expected)
{
    TFrame1 frame;
    frame.resize(760, 300);
    frame.show();
    PaintCounter counter;
    frame.Image1->installEventFilter(&counter);
    QCoreApplication::processEvents();
    const QString file = qs(path);
    for (auto _ : state) {
        frame.showPicture(loadPicture(file));
        frame.repaint();
    }
    if (frame.Image1->picture().format() != expected)
        state.SkipWithError("the picture is not in its display format");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the page view was not painted");
}

// The loader alone, file to QImage, as QImageReader is measured.
void pageLoader(benchmark::State& state, const std::string& path, QImage::Format expected)
{
    const QString file = qs(path);
    QImage image;
    for (auto _ : state) {
        image = QImage();
        image = loadPicture(file);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (image.format() != expected)
        state.SkipWithError("the picture is not in its display format");
}

void pageLimit(benchmark::State& state, const std::string& path, int pixelFormat)
{
    tjhandle tj = tjInitDecompress();
    for (auto _ : state)
        if (const char* failed = tjDecodeOnce(tj, path, pixelFormat)) {
            state.SkipWithError(failed);
            break;
        }
    tjDestroy(tj);
}

// The figure itself: our page shown (file, picture, first paint) against the limit's decode.
void pageSideBySide(benchmark::State& state, const std::string& path, QImage::Format expected, int pixelFormat)
{
    TFrame1 frame;
    frame.resize(760, 300);
    frame.show();
    QCoreApplication::processEvents();
    const QString file = qs(path);
    tjhandle tj = tjInitDecompress();
    inTurns(
        state, "ours_ms",
        [&]() -> const char* {
            frame.showPicture(loadPicture(file));
            frame.repaint();
            return nullptr;
        },
        "limit_ms", [&] { return tjDecodeOnce(tj, path, pixelFormat); });
    tjDestroy(tj);
    if (frame.Image1->picture().format() != expected)
        state.SkipWithError("the picture is not in its display format");
}

// Our loader alone against QImageReader, the same work, in turns as above.
void loaderSideBySide(benchmark::State& state, const std::string& path, QImage::Format expected)
{
    const QString file = qs(path);
    const char* wrongFormat = "the picture is not in its display format";
    inTurns(
        state, "loader_ms",
        [&]() -> const char* {
            const QImage image = loadPicture(file);
            return image.format() == expected ? nullptr : wrongFormat;
        },
        "qimagereader_ms",
        [&]() -> const char* {
            QImageReader reader(file);
            const QImage image = reader.read();
            return image.format() == expected ? nullptr : "QImageReader gave another format";
        });
}

void pageQtReader(benchmark::State& state, const std::string& path, QImage::Format expected)
{
    const QString file = qs(path);
    QImage image;
    for (auto _ : state) {
        image = QImage();
        QImageReader reader(file);
        image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (image.format() != expected)
        state.SkipWithError("QImageReader gave another format");
}

// ---------------------------------------------------------------------------------------------
// Index load, 1M lines.

void loadOurs(benchmark::State& state)
{
    const QString path = qs(data().large + "/data.txt");
    for (auto _ : state) {
        Outline tree;
        Records records;
        tree.LoadFromFile(path);
        SplitRecords(tree, records);
        benchmark::DoNotOptimize(records.size());
    }
}

void loadLimit(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        std::size_t size = 0;
        const auto bytes = readAll(path, size);
        // Little-endian UTF-16 on a little-endian machine: the bytes are the units.
        const auto* units = reinterpret_cast<const char16_t*>(bytes.get());
        const std::size_t n = size / 2;
        std::vector<std::uint32_t> lineEnds;
        for (std::size_t i = 1; i < n; ++i)
            if (units[i] == u'\n')
                lineEnds.push_back(std::uint32_t(i));
        benchmark::DoNotOptimize(lineEnds.data());
    }
}

// What a straightforward widget program does: QTextStream lines, one QTreeWidgetItem per node.
void loadTreeWidget(benchmark::State& state)
{
    const QString path = qs(data().large + "/data.txt");
    for (auto _ : state) {
        auto tree = std::make_unique<QTreeWidget>();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the index");
            break;
        }
        QTextStream in(&file);
        std::vector<QTreeWidgetItem*> ancestors;
        QString line;
        while (in.readLineInto(&line)) {
            qsizetype level = 0;
            while (level < line.size() && (line[level] == u'\t' || line[level] == u' '))
                ++level;
            level = std::min<qsizetype>(level, qsizetype(ancestors.size()));
            ancestors.resize(std::size_t(level));
            auto* item = ancestors.empty() ? new QTreeWidgetItem(tree.get()) : new QTreeWidgetItem(ancestors.back());
            item->setText(0, line.mid(level));
            ancestors.push_back(item);
        }
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------------------------------------
// Search keystroke over 1M nodes, through the main window's own handler.

TForm1& searchForm()
{
    static TForm1* form = [] {
        // A copy: the window writes its index back when it goes.
        const std::string folder = data().scratch + "/search";
        fs::create_directories(folder);
        fs::copy_file(data().large + "/data.txt", folder + "/data.txt", fs::copy_options::overwrite_existing);
        fs::copy_file(
            data().large + "/zemorin100.txt", folder + "/zemorin100.txt", fs::copy_options::overwrite_existing);
        auto* f = new TForm1(qs(folder));
        f->show();
        QCoreApplication::processEvents();
        return f;
    }();
    return *form;
}

void searchOurs(benchmark::State& state, std::u16string query)
{
    TForm1& form = searchForm();
    {
        const QSignalBlocker quiet(form.TntEdit1);
        form.TntEdit1->setText(QString::fromStdU16String(query));
    }
    for (auto _ : state)
        form.TntEdit1Change();
    state.counters["matches"] = form.matchModel()->rowCount();
    const QSignalBlocker quiet(form.TntEdit1);
    form.TntEdit1->clear();
    form.TntEdit1Change();
}

// The plain scan: every display text searched for the query, as a loop over string views.
std::vector<std::u16string_view> textsOf(const Outline& nodes)
{
    std::vector<std::u16string_view> texts;
    texts.reserve(std::size_t(nodes.count()));
    for (int i = 0; i < nodes.count(); ++i)
        texts.push_back(nodes.text(i));
    return texts;
}

void plainScan(benchmark::State& state, const std::vector<std::u16string_view>& texts, std::u16string_view needle)
{
    std::size_t matches = 0;
    for (auto _ : state) {
        std::vector<std::int32_t> hits;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].find(needle) != std::u16string_view::npos)
                hits.push_back(std::int32_t(i));
        matches = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["matches"] = double(matches);
}

void searchLimit(benchmark::State& state, std::u16string query)
{
    plainScan(state, textsOf(searchForm().nodes), query);
}

// ---------------------------------------------------------------------------------------------
// Save at exit, 1M nodes.

struct LoadedIndex {
    Outline tree;
    Records records;
};

const LoadedIndex& loadedLarge()
{
    static const LoadedIndex index = [] {
        LoadedIndex i;
        i.tree.LoadFromFile(qs(data().large + "/data.txt"));
        SplitRecords(i.tree, i.records);
        return i;
    }();
    return index;
}

void saveOurs(benchmark::State& state)
{
    const LoadedIndex& index = loadedLarge();
    const QString target = qs(data().scratch + "/save-ours.txt");
    std::optional<Outline> tree;
    for (auto _ : state) {
        state.PauseTiming();
        tree.emplace(index.tree); // the split tree as start-up leaves it
        state.ResumeTiming();
        JoinRecords(*tree, index.records);
        tree->SaveToFile(target);
    }
}

void saveLimit(benchmark::State& state)
{
    Outline joined = loadedLarge().tree;
    JoinRecords(joined, loadedLarge().records);
    const std::string bytes = joined.serialize();
    const std::string target = data().scratch + "/save-limit.txt";
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
        ::close(fd);
    }
}

// ---------------------------------------------------------------------------------------------
// The notes citing each canon place, gathered from 1M titles, against the plain scan of the
// search over the same titles; and one lookup of the help window's pane.

void citationsOurs(benchmark::State& state)
{
    const Outline& tree = loadedLarge().tree;
    std::size_t found = 0;
    for (auto _ : state) {
        const CitationIndex index = CitationIndex::gather(tree);
        found = index.citationCount();
        benchmark::DoNotOptimize(found);
    }
    state.counters["citations"] = double(found);
}

void citationsLimit(benchmark::State& state)
{
    plainScan(state, textsOf(loadedLarge().tree), benchdata::kRarePhrase);
}

void citationLookup(benchmark::State& state)
{
    const CitationIndex index = CitationIndex::gather(loadedLarge().tree);
    int page = 57;
    std::size_t listed = 0;
    for (auto _ : state) {
        // The pane's two lists for one topic, on the most cited pages of the data.
        listed = index.citing(page, 1).size() + index.citingOtherColumns(page, 1).size();
        benchmark::DoNotOptimize(listed);
        page = page == 756 ? 57 : page + 1;
    }
    state.counters["listed"] = double(listed);
}

// ---------------------------------------------------------------------------------------------
// Whole processes: memory and start-up. The measuring hook prints a line once the main window
// is painted and ends the process; the time is taken when that line arrives.

struct Painted {
    double seconds = 0;
    long peakRssKb = 0;
    std::string error;
};

Painted runUntilPainted(const std::string& program, const std::string& folder)
{
    Painted result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> args { program };
    if (!folder.empty())
        args.push_back(folder);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not copy this big process's page tables, as fork would.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        result.error = "cannot start " + program;
        return result;
    }
    std::string output;
    char buf[4096];
    const std::string marker = "painted peak_rss_kb=";
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        output.append(buf, std::size_t(n));
        const std::size_t at = output.find(marker);
        if (at != std::string::npos && output.find('\n', at) != std::string::npos) {
            result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            result.peakRssKb = std::atol(output.c_str() + at + marker.size());
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (result.peakRssKb == 0)
        result.error = program + " ended without painting: " + output.substr(0, 300);
    return result;
}

// Peak RSS: the least of the rounds, as the others only add noise of the moment.
void startup(benchmark::State& state, std::string program, std::string folder)
{
    long rss = 0;
    for (auto _ : state) {
        const Painted run = runUntilPainted(program, folder);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        rss = rss == 0 ? run.peakRssKb : std::min(rss, run.peakRssKb);
    }
    state.counters["peak_rss_bytes"] = double(rss) * 1024;
}

// The start-up programs, run in turn: a round starts each once, in an order that moves by one
// each round, so that none always follows the same program.
struct StartupProgram {
    const char* name;
    std::string program;
    std::string argument;
    std::vector<double> seconds;
    long peakRssKb = 0;
};

const std::vector<StartupProgram>& startupRounds(std::string& error)
{
    static std::vector<StartupProgram> programs;
    static std::string firstError;
    if (programs.empty()) {
        programs = { { "startup/100k/ours", VORUNDEL_READER, data().small, {}, 0 },
            { "startup/resume/ours", VORUNDEL_READER, data().resume, {}, 0 },
            { "startup/empty/ours", VORUNDEL_READER, data().empty, {}, 0 },
            // The empty Qt main window: an information row; the goals are set against the floor below.
            { "startup/100k/limit", VORUNDEL_EMPTY_WINDOW, "", {}, 0 },
            // The floor: the same window showing one line of Chinese text in the reader's font
            // (plus the index scan for the 100k row).
            { "startup/cjk/limit", VORUNDEL_EMPTY_WINDOW, "--cjk-label", {}, 0 } };
        constexpr int kRounds = 25;
        for (int round = 0; round < kRounds && firstError.empty(); ++round) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                StartupProgram& p = programs[(k + std::size_t(round)) % programs.size()];
                const Painted run = runUntilPainted(p.program, p.argument);
                if (!run.error.empty()) {
                    firstError = run.error;
                    break;
                }
                p.seconds.push_back(run.seconds);
                p.peakRssKb = p.peakRssKb == 0 ? run.peakRssKb : std::min(p.peakRssKb, run.peakRssKb);
            }
        }
    }
    error = firstError;
    return programs;
}

void startupInTurn(benchmark::State& state, const std::string& name)
{
    std::string error;
    const auto& programs = startupRounds(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto it
        = std::find_if(programs.begin(), programs.end(), [&](const StartupProgram& p) { return p.name == name; });
    std::vector<double> seconds = it->seconds;
    std::nth_element(seconds.begin(), seconds.begin() + std::ptrdiff_t(seconds.size() / 2), seconds.end());
    for (auto _ : state)
        state.SetIterationTime(seconds[seconds.size() / 2]);
    state.counters["peak_rss_bytes"] = double(it->peakRssKb) * 1024;
    state.counters["rounds"] = double(it->seconds.size());
}

void memory(benchmark::State& state)
{
    startup(state, VORUNDEL_READER, data().large);
    state.counters["text_bytes"] = double(fs::file_size(data().large + "/data.txt"));
}

void registerAll()
{
    using benchmark::kMillisecond;
    auto add = [](const std::string& name, auto&& fn) {
        // Three rounds, the median counts: one slow round must not decide a figure.
        return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(kMillisecond)->UseRealTime()->Repetitions(3);
    };
    auto addProcess = [](const std::string& name, auto&& fn) {
        return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(kMillisecond)->UseManualTime();
    };
    struct Scan {
        const char* name;
        std::string path;
        QImage::Format format;
        int tjFormat;
    };
    for (const Scan& s : { Scan { "grey", data().grey, QImage::Format_Grayscale8, TJPF_GRAY },
             Scan { "colour", data().colour, QImage::Format_RGB32, TJPF_BGRX } }) {
        const std::string base = std::string("page_display/") + s.name;
        add(base + "/side_by_side", [s](benchmark::State& st) {
            pageSideBySide(st, s.path, s.format, s.tjFormat);
        })->MinTime(2.0);
        add(base + "/loader_side_by_side", [s](benchmark::State& st) {
            loaderSideBySide(st, s.path, s.format);
        })->MinTime(2.0);
        // Each alone, for the rows that are information only.
        add(base + "/ours", [s](benchmark::State& st) { pageOurs(st, s.path, s.format); })->MinTime(0.5);
        add(base + "/loader", [s](benchmark::State& st) { pageLoader(st, s.path, s.format); })->MinTime(0.5);
        add(base + "/limit", [s](benchmark::State& st) { pageLimit(st, s.path, s.tjFormat); })->MinTime(0.5);
        add(base + "/qimagereader", [s](benchmark::State& st) { pageQtReader(st, s.path, s.format); })->MinTime(0.5);
    }

    for (const Scan& s : { Scan { "a3grey", benchdata::a3Scan(false), QImage::Format_Grayscale8, TJPF_GRAY },
             Scan { "a3colour", benchdata::a3Scan(true), QImage::Format_RGB32, TJPF_BGRX } }) {
        const std::string base = std::string("page_display/") + s.name;
        add(base + "/ours", [s](benchmark::State& st) { pageOurs(st, s.path, s.format); })->MinTime(1.0);
        add(base + "/limit", [s](benchmark::State& st) { pageLimit(st, s.path, s.tjFormat); })->MinTime(1.0);
    }

    add("index_load/1m/ours", loadOurs)->MinTime(2.0);
    add("index_load/1m/limit", [](benchmark::State& st) { loadLimit(st, data().large + "/data.txt"); })->MinTime(2.0);
    // Part of the start-up floor: what any reader pays to look once at every line of the index.
    add("index_scan/100k/limit", [](benchmark::State& st) { loadLimit(st, data().small + "/data.txt"); })->MinTime(0.5);
    add("index_load/1m/qtreewidget", loadTreeWidget)->Iterations(2)->Repetitions(1);

    const std::u16string common = benchdata::kCommonCharacter, rare = benchdata::kRarePhrase;
    add("search/common/ours", [common](benchmark::State& st) { searchOurs(st, common); })->MinTime(1.0);
    add("search/common/limit", [common](benchmark::State& st) { searchLimit(st, common); })->MinTime(1.0);
    add("search/rare/ours", [rare](benchmark::State& st) { searchOurs(st, rare); })->MinTime(1.0);
    add("search/rare/limit", [rare](benchmark::State& st) { searchLimit(st, rare); })->MinTime(1.0);

    add("citations/1m/ours", citationsOurs)->MinTime(1.0);
    add("citations/1m/limit", citationsLimit)->MinTime(1.0);
    benchmark::RegisterBenchmark("citations/lookup/ours", citationLookup)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.5);

    add("save/1m/ours", saveOurs)->MinTime(2.0);
    add("save/1m/limit", saveLimit)->MinTime(2.0);

    addProcess("memory/1m/ours", memory)->Iterations(3);
    // The start-ups are whole processes, so the machine's load of the moment moves them: they run
    // in turn, one of each per round, and each row reports its program's median round.
    for (const char* name :
        { "startup/100k/ours", "startup/resume/ours", "startup/empty/ours", "startup/100k/limit", "startup/cjk/limit" })
        addProcess(name, [name](benchmark::State& st) { startupInTurn(st, name); })->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    // Children inherit it: the reader and the empty window draw offscreen (and quit once painted).
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    data();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    // The search window would write its 1M-line index back on the way out: not part of any figure.
    std::_Exit(0);
}
