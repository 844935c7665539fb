// SPDX-License-Identifier: GPL-3.0-or-later
// Marks on an unlucky disk, through the real start-up in a child: never claimed kept where they are
// not, never lost without a word, nothing written outside the collection but the user's own files.
#include "platform/collectionlock.h"
#include "support/tempfolder.h"
#include "support/text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

#include <sys/resource.h>

using vorundel::test::q;

namespace {

// Runs the reader as a child process on a scratch folder tree, upsets its files, and compares what
// it told the user with what is left on disk. Each Fault row holds the preparation, the marks, the
// answers and the checks; runReaderChild() starts the child, waits for "ready", applies the fault
// meant for an open window, ends the child with SIGTERM and returns its messages. The main test
// gives each row a fresh Root and also compares the files outside the collection before and after.
// The last test holds the collection lock itself, which makes the child a second reader.
const QString kChild = QStringLiteral(VORUNDEL_BUILD_DIR "/readerchild");

// The file size limit of the full-disk rows: the index rewritten (UTF-16) and the journal already
// there are larger, the settings, the reader's own config and a rescued line are smaller. A write
// past it fails with EFBIG, as one on a full disk fails with ENOSPC.
constexpr rlim_t kFullDisk = 512;

// A long title: the note whose journal line and index line are larger than the limit.
const QString kLongTitle = QString(200, QChar(0x9577));

// A scratch root: the collection, the user's config, data and home folders, and a folder outside.
class Root {
public:
    Root()
    {
        // The folders come first, since the image is saved straight into one of them.
        for (const char* d : { "collection/img/p", "config", "data", "home", "outside" })
            QDir().mkpath(path(q(d)));
        // A file the reader has no business with; it is part of the comparison of outside files.
        write(q("outside/sentinel"), "untouched\n");
        QImage page(400, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.save(path(q("collection/img/p/p1.jpg")), "JPEG");
        write(q("collection/zemorin100.txt"), "marker\n");
        write(q("collection/zemorin100.ini"), "[system]\r\nadmin=1\r\n");
        // Five lines, nodes 0 to 4. With the long title they make about 270 UTF-16 characters, or
        // 540 bytes, once the reader rewrites them, which is just over kFullDisk.
        writeIndex({ q("Part"), q("\tFirst=p1.jpg"), q("\tSecond=p1.jpg"), q("\tThird=p1.jpg|5|5|"),
            QStringLiteral("\t%1=p1.jpg").arg(kLongTitle) });
    }
    QString path(const QString& relative = {}) const { return relative.isEmpty() ? dir_.path() : dir_.path(relative); }
    QString collection(const QString& name) const { return path(q("collection/") + name); }
    QString index() const { return collection(q("data.txt")); }
    QString journal() const { return collection(q("data.txt.marks")); }

    void write(const QString& relative, const QByteArray& bytes) const { dir_.write(relative, bytes); }
    void writeIndex(const QStringList& lines) const
    {
        // Written as UTF-8 with its mark, while the reader writes UTF-16, so lines() can tell
        // whether the reader has rewritten the file.
        write(q("collection/data.txt"), "\xEF\xBB\xBF" + lines.join(q("\r\n")).toUtf8() + "\r\n");
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // The placeholder tells a missing file from an empty one, and a folder at that path reads
        // as missing too.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // An index as the reader writes it (UTF-16LE with its mark), as lines.
    static QStringList lines(const QString& path)
    {
        const QByteArray b = read(path);
        // Gives one line that matches no expected outline, so a file left untouched fails the
        // comparison instead of being decoded wrongly.
        if (!b.startsWith("\xFF\xFE"))
            return { q("<not written by the reader>") };
        // Skips the two bytes of the mark and counts in UTF-16 units: a file of 12 bytes holds 5
        // units.
        QStringList l = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
                            .split(q("\r\n"));
        // The line end after the last line leaves an empty entry when split.
        l.removeAll(QString());
        return l;
    }
    QStringList rescuedFiles() const { return QDir(path(q("data/vorundel/rescued"))).entryList(QDir::Files); }

    // Every file outside the collection, with its bytes.
    std::map<QString, QByteArray> outsideCollection() const
    {
        std::map<QString, QByteArray> files;
        // Hidden and system entries are included, so a stray dot file is noticed as well.
        QDirIterator it(path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // Paths relative to the root are what the changedOutside patterns are matched against,
            // such as "config/vorundel/vorundel.conf".
            const QString relative = QDir(path()).relativeFilePath(f);
            if (!relative.startsWith(q("collection/")))
                files[relative] = read(f);
        }
        return files;
    }

private:
    vorundel::test::TempFolder dir_;
};

// The reader in a child: its messages and questions, in order, and how it ended.
struct ReaderRun {
    QStringList told; // "message: …" and "question: …" lines
    // Stays -1 when the child never got ready or did not exit normally.
    int exitCode = -1;
};

struct Fault {
    const char* name;
    // Called before the snapshot of the outside files and before the child starts; may be null.
    std::function<void(Root&)> prepare;
    QStringList marks; // NODE:X:Y, made once the window is up
    // Null passes no answers at all. The pointer is not owned, so its text must outlive the run.
    const char* answers; // to the question at exit
    bool fullDisk;
    // Runs once the child has printed "ready", so it meets a reader that has loaded the index and
    // made its marks; may be null.
    std::function<void(Root&)> whileOpen; // done after the marks, before the reader is ended
    // Called after the child has ended, when its files no longer change.
    std::function<void(const Root&, const ReaderRun&)> check;
    QStringList changedOutside; // files outside the collection the reader may write (regexps)
};

ReaderRun runReaderChild(Root& root, const Fault& f)
{
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The user's folders point into the scratch root, so the real ones are not used and whatever
    // is written there shows up in the comparison.
    env.insert(q("XDG_CONFIG_HOME"), root.path(q("config")));
    env.insert(q("XDG_DATA_HOME"), root.path(q("data")));
    env.insert(q("HOME"), root.path(q("home")));
    env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    reader.setProcessEnvironment(env);
    if (f.fullDisk)
        reader.setChildProcessModifier([] {
            // Runs in the child between fork and exec, so the limit does not touch the test
            // process. The hard limit is lowered too, so an ordinary process cannot raise it
            // again. By default SIGXFSZ would end the process at the limit; ignored, which lasts
            // across exec, it lets the write fail with EFBIG.
            const rlimit limit { kFullDisk, kFullDisk };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    // "--then wait" keeps the child open after its marks, until the signal below.
    QStringList args { root.path(q("collection")) };
    args << f.marks << q("--then") << q("wait");
    if (f.answers)
        args << q("--answers") << QString::fromUtf8(f.answers);
    reader.start(kChild, args);
    QByteArray out;
    // Ends on the marker, or when 20 seconds pass without output or the child is gone; the check
    // below tells these apart.
    while (!out.contains("ready\n") && reader.waitForReadyRead(20000))
        out += reader.readAllStandardOutput();
    ReaderRun run;
    if (!out.contains("ready\n")) {
        // The output and error text become the only message, so a failing comparison shows why the
        // start failed.
        run.told << q("<never ready> ") + QString::fromUtf8(out + reader.readAllStandardError());
        reader.kill();
        reader.waitForFinished();
        return run;
    }
    if (f.whileOpen)
        f.whileOpen(root);
    ::kill(pid_t(reader.processId()), SIGTERM); // ends as a closed window does
    reader.waitForFinished(20000);
    out += reader.readAllStandardOutput();
    // An end by a signal is reported as -1, so it cannot pass for exit code 0.
    run.exitCode = reader.exitStatus() == QProcess::NormalExit ? reader.exitCode() : -1;
    // Messages and questions stay in one list with their prefixes, which lets a row check their
    // order against each other.
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("message: ") || line.startsWith("question: "))
            run.told << QString::fromUtf8(line);
    return run;
}

QString message(const QString& text)
{
    return q("message: ") + text;
}

// The starting index as the reader writes it back: the heading gains a "=", the notes are
// unchanged.
const QStringList kIndexLines { q("Part="), q("\tFirst=p1.jpg"), q("\tSecond=p1.jpg"), q("\tThird=p1.jpg|5|5|"),
    QStringLiteral("\t%1=p1.jpg").arg(kLongTitle) };

} // namespace

TEST(SaveFaultsTest, EveryFaultKeepsOrTellsEveryMark)
{
    // The title's 200 characters take 3 bytes each in UTF-8, so this line is 615 bytes and a
    // journal holding it is already past the 512 limit. It counts lines from 1: 5 is node 4.
    const QByteArray longLine = QStringLiteral("5\t%1\tp1.jpg|7|7|\n").arg(kLongTitle).toUtf8();
    const Fault faults[] = {
        { "a full disk: neither journal nor index can be written, the mark is rescued, Retry then Discard",
            [&](Root& r) { r.write(q("collection/data.txt.marks"), longLine); }, { q("1:10:20") }, "retry,discard",
            true, nullptr,
            [&](const Root& r, const ReaderRun& run) {
                // Fatal, because the name is taken from the first entry next.
                ASSERT_EQ(r.rescuedFiles().size(), 1);
                const QString rescued = r.path(q("data/vorundel/rescued/")) + r.rescuedFiles()[0];
                EXPECT_TRUE(r.rescuedFiles()[0].startsWith(q("collection-"))) << r.rescuedFiles()[0].toStdString();
                EXPECT_EQ(Root::read(rescued), "2\tFirst\tp1.jpg|10|20|\n");
                // Two marks are missing from the index: the restored one is still in the journal,
                // the new one only in the rescue file.
                const QString where
                    = QStringLiteral("1 in \"%1\" (applied at the next start), 1 in \"%2\"").arg(r.journal(), rescued);
                const QString question = QStringLiteral("question: The index \"%1\" could not be saved: Cannot create "
                                                        "file \"%1\". File too large. Of the marks it lacks, %2. "
                                                        "Retry after freeing space, save a copy elsewhere, or discard?")
                                             .arg(r.index(), where);
                // The question comes twice because "retry" meets the same limit; "discard" then
                // ends it with the closing message.
                EXPECT_EQ(run.told,
                    QStringList({ message(q("Marks restored from an earlier run: 1.")),
                        message(QStringLiteral("Cannot write file \"%1\". File too large. Marks that cannot be "
                                               "journalled are kept in \"%2\" as well; they go into the index when it "
                                               "is saved at exit.")
                                    .arg(r.journal(), rescued)),
                        question, question,
                        message(QStringLiteral("The index was not saved; of the marks it lacks, %1.").arg(where)) }));
                EXPECT_EQ(Root::read(r.journal()), longLine) << "the journal keeps what it held";
                EXPECT_FALSE(QFile::exists(r.journal() + q(".unapplied")));
            },
            { q("^config/vorundel/vorundel\\.conf$"), q("^data/vorundel/rescued/collection-[0-9-]+\\.marks$") } },
        { "the index replaced by a folder: a copy elsewhere holds every mark, the journal stays", nullptr,
            { q("1:10:20") }, "copy:OUTSIDE/copy.txt", false,
            [](Root& r) {
                // A folder under the index's own name cannot be replaced by a file, so the save at
                // exit fails while the rest of the disk still works.
                QFile::remove(r.index());
                QDir().mkpath(r.index());
            },
            [](const Root& r, const ReaderRun& run) {
                const QString copy = r.path(q("outside/copy.txt"));
                ASSERT_EQ(run.told.size(), 2) << run.told.join(u'\n').toStdString();
                // Only the beginning is compared, which leaves the system's error text open.
                EXPECT_TRUE(run.told[0].startsWith(QStringLiteral("question: The index \"%1\" could not be saved: "
                                                                  "Cannot create file")
                                                       .arg(r.index())))
                    << run.told[0].toStdString();
                EXPECT_EQ(run.told[1],
                    message(QStringLiteral("The index was not saved; the outline with every mark is saved as \"%1\". "
                                           "The marks in \"%2\" are applied at the next start.")
                                .arg(copy, r.journal())));
                // Only node 1 was marked, so just its line differs from the starting index.
                QStringList expected = kIndexLines;
                expected[1] = q("\tFirst=p1.jpg|10|20|");
                EXPECT_EQ(Root::lines(copy), expected);
                // The copy is not the index, so the journal has to keep the mark for the next
                // start.
                EXPECT_EQ(Root::read(r.journal()), "2\tFirst\tp1.jpg|10|20|\n");
            },
            { q("^config/vorundel/vorundel\\.conf$"), q("^outside/copy\\.txt$") } },
        { "unapplied lines that cannot be kept: the journal stays and the user is told",
            [](Root& r) {
                r.write(q("collection/data.txt.marks"), "2\tFirst\tp1.jpg|350|1200|\n3\tRenamed\tp1.jpg|1|1|\n");
                // A folder with that name stops the file for unapplied lines from being created.
                QDir().mkpath(r.journal() + q(".unapplied"));
            },
            {}, nullptr, false, nullptr,
            [](const Root& r, const ReaderRun& run) {
                ASSERT_EQ(run.told.size(), 2) << run.told.join(u'\n').toStdString();
                // The start and the end are fixed; the system's reason stands between them.
                EXPECT_TRUE(run.told[0].startsWith(
                    message(QStringLiteral("Cannot create file \"%1.unapplied\". ").arg(r.journal()))))
                    << run.told[0].toStdString();
                EXPECT_TRUE(run.told[0].endsWith(
                    QStringLiteral(". The marks of an earlier run stay in \"%1\" for a later start.")
                        .arg(r.journal())));
                EXPECT_EQ(run.told[1],
                    message(QStringLiteral("The index is saved, but \"%1\" is kept: it holds marks of an earlier run "
                                           "that could not be applied nor kept elsewhere.")
                                .arg(r.journal())));
                // Not even the line that matches was applied: "First" still has no mark, and the
                // journal keeps both lines byte for byte.
                EXPECT_EQ(Root::lines(r.index()), kIndexLines);
                EXPECT_EQ(Root::read(r.journal()), "2\tFirst\tp1.jpg|350|1200|\n3\tRenamed\tp1.jpg|1|1|\n");
            },
            { q("^config/vorundel/vorundel\\.conf$") } },
        { "the index replaced while the reader runs: left alone, the outline saved beside it", nullptr,
            { q("1:10:20") }, nullptr, false,
            [](Root& r) {
                // Written under another name and then renamed, so the index path leads to a
                // different file, as when another program saves by replacing.
                r.write(q("collection/data.txt.new"), "\xEF\xBB\xBFNew=x.jpg\r\n");
                QFile::remove(r.index());
                QFile::rename(r.collection(q("data.txt.new")), r.index());
            },
            [](const Root& r, const ReaderRun& run) {
                const QStringList conflicts
                    = QDir(r.path(q("collection"))).entryList({ q("data.txt.conflict-*") }, QDir::Files);
                // Exactly one copy, so the name used below is the one the reader chose.
                ASSERT_EQ(conflicts.size(), 1);
                EXPECT_TRUE(
                    QRegularExpression(q("^data\\.txt\\.conflict-[0-9]{8}-[0-9]{6}$")).match(conflicts[0]).hasMatch())
                    << conflicts[0].toStdString();
                const QString beside = r.collection(conflicts[0]);
                EXPECT_EQ(run.told,
                    QStringList { message(QStringLiteral("The index \"%1\" was changed by another program while it was "
                                                         "open here, so it is left as it is; this window's outline, "
                                                         "with its marks, is saved beside it as \"%2\".")
                                              .arg(r.index(), beside)) });
                // The other program's bytes are unchanged, and the mark made here is found in the
                // copy and in the journal.
                EXPECT_EQ(Root::read(r.index()), "\xEF\xBB\xBFNew=x.jpg\r\n");
                QStringList expected = kIndexLines;
                expected[1] = q("\tFirst=p1.jpg|10|20|");
                EXPECT_EQ(Root::lines(beside), expected);
                EXPECT_EQ(Root::read(r.journal()), "2\tFirst\tp1.jpg|10|20|\n");
            },
            { q("^config/vorundel/vorundel\\.conf$") } },
        { "a reader that cannot write the index (an index that does not decode) writes no unapplied lines",
            [](Root& r) {
                // The byte FF does not occur in valid UTF-8, so this index cannot be decoded.
                r.write(q("collection/data.txt"), "\xEF\xBB\xBFPart\r\n\tFirst=p\xFF.jpg\r\n");
                r.write(q("collection/data.txt.marks"), "9\tStale\tp1.jpg|1|1|\n");
            },
            {}, nullptr, false, nullptr,
            [](const Root& r, const ReaderRun& run) {
                // Other messages may come as well, so this one is looked for among them.
                EXPECT_TRUE(run.told.contains(
                    message(q("The index cannot be written; marks made in this window cannot be kept."))))
                    << run.told.join(u'\n').toStdString();
                EXPECT_FALSE(QFile::exists(r.journal() + q(".unapplied")));
                EXPECT_EQ(Root::read(r.journal()), "9\tStale\tp1.jpg|1|1|\n");
                EXPECT_EQ(Root::read(r.index()), "\xEF\xBB\xBFPart\r\n\tFirst=p\xFF.jpg\r\n");
            },
            { q("^config/vorundel/vorundel\\.conf$") } },
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        Root root;
        if (f.prepare)
            f.prepare(root);
        // A copy, because the rows are const and the answers need this run's folder filled in.
        Fault fault = f;
        // OUTSIDE becomes the scratch folder's path, known only once the root exists. The buffer
        // stays alive through the run, since fault.answers points into it.
        QByteArray answers
            = f.answers ? QByteArray(f.answers).replace("OUTSIDE", root.path(q("outside")).toUtf8()) : QByteArray();
        fault.answers = f.answers ? answers.constData() : nullptr;
        // Taken after prepare, so what the row itself set up is not counted as a change.
        const std::map<QString, QByteArray> before = root.outsideCollection();
        const ReaderRun run = runReaderChild(root, fault);
        EXPECT_EQ(run.exitCode, 0) << run.told.join(u'\n').toStdString();
        f.check(root, run);
        // Outside the collection only the files the reader may write have changed.
        std::map<QString, QByteArray> after = root.outsideCollection();
        for (auto it = after.begin(); it != after.end();) {
            const bool allowed = std::any_of(f.changedOutside.begin(), f.changedOutside.end(),
                [&](const QString& pattern) { return QRegularExpression(pattern).match(it->first).hasMatch(); });
            it = allowed && !before.count(it->first) ? after.erase(it) : std::next(it);
        }
        EXPECT_EQ(after, before);
    }
}

TEST(SaveFaultsTest, ASecondReaderWritesNoUnappliedLines)
{
    Root root;
    root.write(q("collection/data.txt.marks"), "9\tStale\tp1.jpg|1|1|\n");
    const QByteArray index = Root::read(root.index());
    // Held by this process until the test ends, so the child finds the index taken for its whole
    // run.
    vorundel::CollectionLock first(root.index());
    ASSERT_TRUE(first.held());
    const ReaderRun run = runReaderChild(
        root, { "second reader", nullptr, {}, nullptr, false, nullptr, [](const Root&, const ReaderRun&) {}, {} });
    // The exact list: this is the one thing the second reader says, with no word of the stale
    // line.
    EXPECT_EQ(
        run.told, QStringList { message(q("The index is open in another window; this window will not save it.")) });
    EXPECT_FALSE(QFile::exists(root.journal() + q(".unapplied")));
    EXPECT_EQ(Root::read(root.journal()), "9\tStale\tp1.jpg|1|1|\n");
    EXPECT_EQ(Root::read(root.index()), index);
}
