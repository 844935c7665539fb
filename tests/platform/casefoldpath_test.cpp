// SPDX-License-Identifier: GPL-3.0-or-later
// Finding names in any case on real folders laid out as a Windows disk leaves them.
#include "platform/casefoldpath.h"
#include "support/tempfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vorundel;

namespace {

// Each case builds real files from raw byte names, asks resolveCasePath() for a path in another
// spelling and compares the answer with the spelling on disk. make() creates the tree below the
// current case folder, and resolve() looks a path up there and returns the part below it. Levels
// that cannot be found are expected back as asked, with forward slashes. The later tests change a
// folder between lookups, or during lookups from four threads, because a listing kept from an
// earlier call must not decide a later answer.
class CaseFoldPath : public ::testing::Test {
protected:
    void SetUp() override { next(); }

    // A new empty folder for the next case.
    void next()
    {
        // The counter rises first and SetUp() already calls next(), so a test starts in case1 and
        // the first row of the table works in case2. No path is used twice within a test, so a
        // listing kept for one case cannot serve another.
        folder_ = QByteArray::fromStdString((root / ("case" + std::to_string(++cases_))).string());
        ASSERT_EQ(::mkdir(folder_.constData(), 0755), 0);
    }
    QByteArray base() const { return folder_; }

    // Makes each file (raw bytes of its path, "/" between folders) and its folders.
    void make(std::initializer_list<QByteArray> files) const
    {
        for (const QByteArray& f : files) {
            const QByteArray p = base() + '/' + f;
            // Every slash after the base ends a folder name: Img/P/P1.BMP makes Img, then Img/P.
            // The result of mkdir is ignored because the folder may exist already; a real failure
            // shows when the file is opened.
            for (qsizetype i = base().size() + 1; i < p.size(); ++i)
                if (p[i] == '/')
                    ::mkdir(p.left(i).constData(), 0755);
            // The system call takes the bytes as they are. A QString path could not carry names
            // that are not UTF-8.
            const int fd = ::open(p.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << p.constData();
            ::close(fd);
        }
    }

    // Sets a folder's times an hour back, as on a collection copied long ago.
    void age(const QByteArray& folder) const
    {
        timespec times[2] {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
        ASSERT_EQ(::utimensat(AT_FDCWD, (base() + '/' + folder).constData(), times, 0), 0);
    }

    QByteArray resolve(const QByteArray& relative) const
    {
        const QByteArray full = resolveCasePath(base(), relative);
        // The prefix is checked before it is cut off, since mid() would turn a wrong path into a
        // misleading tail.
        EXPECT_TRUE(full.startsWith(base() + '/')) << full.constData();
        return full.mid(base().size() + 1);
    }

    vorundel::test::TempFolder root; // removes names that are not UTF-8 too

private:
    QByteArray folder_;
    int cases_ = 0;
};

} // namespace

TEST_F(CaseFoldPath, Table)
{
    // Rows ask with either separator and expect forward slashes. In byte order, capitals come
    // before small letters, so DATA.TXT precedes Data.txt and data.TXT. Some literals are split
    // after a hex escape because a following digit or letter from A to F would be read as part of
    // that escape.
    const struct {
        const char* what;
        std::initializer_list<QByteArray> files;
        QByteArray asked;
        QByteArray found;
    } cases[] = {
        { "exact name", { "data.txt" }, "data.txt", "data.txt" },
        { "exact wins over its case twins", { "DATA.TXT", "data.txt", "Data.txt" }, "data.txt", "data.txt" },
        { "upper case on disk", { "DATA.TXT" }, "data.txt", "DATA.TXT" },
        { "several twins, none exact: first in byte order", { "data.TXT", "Data.txt", "DATA.TXT" }, "dAta.txt",
            "DATA.TXT" },
        { "every level separately", { "Img/P/P1.BMP" }, "img\\p\\p1.bmp", "Img/P/P1.BMP" },
        { "exact folders, file in another case", { "img/A/a0001.JPG" }, "img\\A\\A0001.jpg", "img/A/a0001.JPG" },
        { "an exact folder is kept though its twin holds the file", { "img/x.jpg", "IMG/y.jpg" }, "img/y.jpg",
            "img/y.jpg" },
        { "missing file keeps its spelling after the folders found", { "PDF/a.pdf" }, "pdf\\zemorin1.pdf",
            "PDF/zemorin1.pdf" },
        { "missing folder: the rest as spelled", { "x.txt" }, "Img\\P\\P1.BMP", "Img/P/P1.BMP" },
        { "doubled and mixed separators", { "Img/P/P1.BMP" }, "img\\\\p//p1.bmp", "Img/P/P1.BMP" },
        { "dot-dot is kept, the levels after it found", { "a/B.txt" }, "a/../A/b.txt", "a/../a/B.txt" },
        { "full-width letters",
            { "\xEF\xBC\xA1"
              "0001.jpg" },
            "\xEF\xBD\x81"
            "0001.JPG",
            "\xEF\xBC\xA1"
            "0001.jpg" },
        { "accented letters", { "\xC3\x89TUDE.PDF" }, "\xC3\xA9tude.pdf", "\xC3\x89TUDE.PDF" },
        { "CJK name, Latin extension in another case", { "\xE5\xA4\xA7\xE6\x99\xBA.JPG" },
            "\xE5\xA4\xA7\xE6\x99\xBA.jpg", "\xE5\xA4\xA7\xE6\x99\xBA.JPG" },
        { "not UTF-8: the bytes as they are, the rest folded",
            { "\xFF"
              "ABC.JPG" },
            "\xFF"
            "abc.jpg",
            "\xFF"
            "ABC.JPG" },
        { "not UTF-8: Latin-1 letters are not folded", { "\xE9t\xE9.txt" }, "\xC9T\xC9.TXT", "\xC9T\xC9.TXT" },
        { "an entry that is not UTF-8 does not hide its neighbour", { "\xFF\xFE.jpg", "Abc.jpg" }, "abc.JPG",
            "Abc.jpg" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers would change later answers: data.txt from the first row would win as the exact
        // name in the third, which expects DATA.TXT.
        next();
        make(c.files);
        EXPECT_EQ(resolve(c.asked), c.found);
    }
}

TEST_F(CaseFoldPath, BaseAndAbsolutePaths)
{
    make({ "Readme.HTML" });
    const QString base = QFile::decodeName(this->base());
    EXPECT_EQ(resolveCasePath(base, QStringLiteral("readme.html")), base + QStringLiteral("/Readme.HTML"));
    // A base that already ends in a slash must not give a doubled one.
    EXPECT_EQ(
        resolveCasePath(base + QLatin1Char('/'), QStringLiteral("README.html")), base + QStringLiteral("/Readme.HTML"));
    EXPECT_EQ(resolveCasePath(QStringLiteral("/nowhere"), base + QStringLiteral("/readme.HTML")),
        base + QStringLiteral("/Readme.HTML"))
        << "an absolute path ignores the base";
    // An empty path returns the base with no slash added, so resolve(), which insists on that
    // slash, cannot be used here.
    EXPECT_EQ(resolveCasePath(base, QString()), base);
}

TEST_F(CaseFoldPath, AChangedFolderIsListedAgain)
{
    make({ "Img/P/P1.BMP" });
    // With the folder's time an hour back, the rename below is certain to change it, however
    // coarse the file system's clock is.
    age("Img/P");
    EXPECT_EQ(resolve("img/p/p1.bmp"), "Img/P/P1.BMP");

    // A rename and a new file change the folder's time: the kept listing must not be used.
    ASSERT_EQ(::rename((base() + "/Img/P/P1.BMP").constData(), (base() + "/Img/P/p1.Bmp").constData()), 0);
    make({ "Img/P/P2.BMP" });
    // This asks for the old name exactly, so a stale listing would answer P1.BMP.
    EXPECT_EQ(resolve("img/p/P1.BMP"), "Img/P/p1.Bmp");
    EXPECT_EQ(resolve("img/p/p2.bmp"), "Img/P/P2.BMP");

    ASSERT_EQ(::unlink((base() + "/Img/P/p1.Bmp").constData()), 0);
    // The folders are still found as Img/P, and only the last level falls back to the spelling
    // asked for.
    EXPECT_EQ(resolve("img/p/P1.BMP"), "Img/P/P1.BMP") << "gone: as spelled";
}

TEST_F(CaseFoldPath, LookupsFromSeveralThreadsAgree)
{
    // The page read-ahead resolves on a worker thread while the window resolves its own pages.
    std::vector<QByteArray> files;
    for (int i = 0; i < 200; ++i)
        files.push_back(QByteArray("Img/A/A") + QByteArray::number(i) + ".JPG");
    for (const QByteArray& f : files)
        make({ f });
    // Four threads may count a mismatch at the same moment, so the counter is atomic.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 400; ++i) {
                // 7 and 200 share no factor, so 400 steps take each thread through all 200 files
                // twice. Thread t starts at file t; for thread 0, step 30 gives 210 % 200 = 10.
                const int n = (i * 7 + t) % 200;
                const QByteArray asked = "img\\a\\a" + QByteArray::number(n) + ".jpg";
                if (resolveCasePath(base(), asked) != base() + '/' + files[std::size_t(n)])
                    ++wrong;
                // Thread 0 adds eight files, at steps 0 to 350. None matches a name being asked
                // for, so the right answers stay the same while the listing goes out of date.
                if (t == 0 && i % 50 == 0)
                    make({ "Img/A/new" + QByteArray::number(i) }); // the folder changes meanwhile
            }
        });
    }
    // The threads hold references to files and wrong, so they must end before the count is read
    // and those locals go away.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
