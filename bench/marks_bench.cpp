// SPDX-License-Identifier: GPL-3.0-or-later
// Editor-mode marks: 1,000 in a row through TForm1::MarkPosition, with the journal and without it.
#include "platform/collectionlock.h"
#include "ui/errorreporter.h"
#include "ui/form1.h"
#include "ui/pagedecoder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <chrono>
#include <memory>

namespace {

constexpr int kMarks = 1000;

// A collection of kMarks + 1 notes on one page, in editor mode, on the disk the build is on
// (the journal's fsync is what is measured, so not on a tmpfs).
QString makeCollection(const QString& name)
{
    const QString folder = QStringLiteral(VORUNDEL_BENCH_DATA "/") + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/img/p"));
    QImage page(1200, 1600, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.save(folder + QStringLiteral("/img/p/p1.jpg"), "JPG");
    QByteArray index = "\xEF\xBB\xBF";
    for (int i = 0; i <= kMarks; ++i)
        index += "Note " + QByteArray::number(i) + "=p1.jpg\r\n";
    QFile f(folder + QStringLiteral("/data.txt"));
    f.open(QIODevice::WriteOnly);
    f.write(index);
    f.close();
    QFile marker(folder + QStringLiteral("/zemorin100.txt"));
    marker.open(QIODevice::WriteOnly);
    QFile settings(folder + QStringLiteral("/zemorin100.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write("[system]\r\nadmin=1\r\n");
    return folder;
}

// journal false: another holder of the collection's lock makes the window keep its marks in
// memory only, which is what a mark cost before the journal; everything else is the same path.
void marks(benchmark::State& state, bool journal)
{
    const QString folder = makeCollection(journal ? QStringLiteral("marks-journal") : QStringLiteral("marks-plain"));
    std::unique_ptr<vorundel::CollectionLock> elsewhere;
    if (!journal)
        elsewhere = std::make_unique<vorundel::CollectionLock>(folder + QStringLiteral("/data.txt"));
    vorundel::setErrorSink([](const QString&) {});
    {
        TForm1 form(folder);
        form.show();
        for (auto _ : state) {
            form.selectNode(0);
            form.ShowNote();
            // The page is decoded on a worker; every mark lands on it once it is shown.
            const QDeadlineTimer deadline(10000);
            while (!form.pageDecoder()->pending().isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kMarks; ++i)
                form.MarkPosition(100 + i, 200 + i);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        if (form.selectedNode() != kMarks)
            state.SkipWithError("the marks did not advance through every note");
        if (form.records[kMarks - 1] != u"p1.jpg|1099|1199|")
            state.SkipWithError("the marks did not land on the page shown");
        if (journal != QFile::exists(folder + QStringLiteral("/data.txt.marks")))
            state.SkipWithError("the journal is not as this row expects");
    }
    vorundel::setErrorSink({});
}

BENCHMARK_CAPTURE(marks, marks / 1000 / ours, true)
    ->Name("marks/1000/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(marks, marks / 1000 / limit, false)
    ->Name("marks/1000/limit")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
