// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm-mutate: reads damaged copies of CHM files as the help window does and says how the
// reader fared. Its survival of every mutant is the measure: a fault that ends it ends the reader.
//
//   vorundel-chm-mutate [--seed S] [--count N] FILE.chm...
// N mutants in all (default 5000), shared out among the files in turn; --count 0 reads the files
// as they are.
#include "chmmutants.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    quint64 seed = 20270101;
    long count = 5000;
    while (args.size() >= 2 && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--seed"))
            seed = value.toULongLong();
        else if (option == QLatin1String("--count"))
            count = value.toLong();
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vorundel-chm-mutate [--seed S] [--count N] FILE.chm...\n");
        return 2;
    }
    QList<QByteArray> originals;
    for (const QString& path : args) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        originals.append(f.readAll());
    }
    QTemporaryDir scratch;
    const QString mutantPath = scratch.filePath(QStringLiteral("mutant.chm"));
    std::printf("seed %llu, %ld mutants over %lld files\n", static_cast<unsigned long long>(seed), count,
        static_cast<long long>(originals.size()));
    if (count == 0) {
        for (const QString& path : args) {
            const vorundel::chmmutants::Reading r = vorundel::chmmutants::readLikeTheWindow(path);
            std::printf("%-48s opened %d, %d objects listed, %d read, %d refused\n",
                qPrintable(QFileInfo(path).fileName()), int(r.opened), r.objects, r.read, r.failed);
        }
        return 0;
    }
    for (qsizetype f = 0; f < originals.size(); ++f) {
        long mutants = 0, opened = 0, read = 0, failed = 0, ends = 0;
        for (long n = f; n < count; n += long(originals.size())) {
            QFile out(mutantPath);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || out.write(vorundel::chmmutants::mutant(originals[f], seed, quint64(n))) < 0)
                return 2;
            out.close();
            const vorundel::chmmutants::Reading r = vorundel::chmmutants::readLikeTheWindow(mutantPath);
            ++mutants;
            opened += r.opened;
            read += r.read;
            failed += r.failed;
            ends += r.helperEnds;
        }
        std::printf("%-48s %5ld mutants, %5ld opened, %7ld objects read, %6ld refused, helper ended %ld times\n",
            qPrintable(QFileInfo(args[f]).fileName()), mutants, opened, read, failed, ends);
        std::fflush(stdout);
    }
    std::printf("survived every mutant\n");
    return 0;
}
