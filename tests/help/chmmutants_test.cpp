// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged copies of the real CHM files, read as the help window reads them: chmlib's faults on
// them must end its helper, never the reader. The long run is tools/chm-mutation.sh.
#include "chmmutate/chmmutants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorundel;

namespace {

const QString kCorpus = QStringLiteral(VORUNDEL_CORPUS_DIR "/chm");
constexpr quint64 kSeed = 20270101;
constexpr int kMutantsPerFile = 6; // two of each width

QByteArray corpusFile(const char* name)
{
    QFile f(kCorpus + QLatin1Char('/') + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString written(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("mutant.chm"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

class ChmMutants : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        original_ = corpusFile(GetParam());
        if (original_.isEmpty())
            GTEST_SKIP() << "no " << GetParam() << " in the CHM corpus at " << kCorpus.toStdString();
        ASSERT_TRUE(scratch_.isValid());
    }
    QByteArray original_;
    QTemporaryDir scratch_;
};

TEST_P(ChmMutants, TheReaderOutlivesEveryMutant)
{
    for (int n = 0; n < kMutantsPerFile; ++n) {
        SCOPED_TRACE(n);
        const QByteArray bytes = chmmutants::mutant(original_, kSeed, quint64(n));
        ASSERT_EQ(bytes.size(), original_.size());
        ASSERT_NE(bytes, original_);
        chmmutants::readLikeTheWindow(written(scratch_, bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ChmMutants,
    ::testing::Values("chengwallpaper-gb2312.chm", "hidewizard-gb2312.chm", "mspack-cve-2015-4468-namelen-bounds.chm",
        "mspack-cve-2017-6419-lzx-negative-spaninfo.chm", "mspack-cve-2018-14682-unicode-u100.chm", "pychm-example.chm",
        "svn-book.chm", "topics-classic-truncated.chm", "topics-classic.chm", "winring0-manual-sjis.chm",
        "wowfishing-gb2312.chm", "xtreme3d-help-ru.chm"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// One byte of the directory changed makes chmlib free a block twice while reading some topics:
// those topics are refused, the helper is started again, and the rest of the book still reads.
TEST(ChmMutant, ADoubleFreeInChmlibCostsOnlyTheObjectsItHits)
{
    QByteArray bytes = corpusFile("xtreme3d-help-ru.chm");
    if (bytes.isEmpty())
        GTEST_SKIP() << "no xtreme3d-help-ru.chm in the CHM corpus at " << kCorpus.toStdString();
    const chmmutants::Reading intact = [&] {
        QTemporaryDir dir;
        return chmmutants::readLikeTheWindow(written(dir, bytes));
    }();
    ASSERT_EQ(bytes[4759], '\x02');
    bytes[4759] = '\x42';
    QTemporaryDir dir;
    const chmmutants::Reading damaged = chmmutants::readLikeTheWindow(written(dir, bytes));
    ASSERT_TRUE(damaged.opened);
    EXPECT_EQ(damaged.objects, intact.objects);
    EXPECT_GT(damaged.failed, intact.failed);
    EXPECT_GT(damaged.read, intact.read * 3 / 4);
}

} // namespace
