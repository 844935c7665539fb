// SPDX-License-Identifier: GPL-3.0-or-later
// The help window on real CHM files from HTML Help compilers: one line per file.
#include "help/findbar.h"
#include "helpcore/chmarchive.h"
#include "helpcore/helpcontents.h"
#include "helpcore/keywordindex.h"
#include "helpfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

using namespace vorundel;

namespace {

const QString kCorpus = QStringLiteral(VORUNDEL_CORPUS_DIR "/chm");

struct CorpusFile {
    const char* file;
    const char* startTopic; // as ChmArchive gives it; empty for a file that shows a message
    int contents; // entries
    const char* firstTitles; // the first two, joined by "|"
    int index; // keywords, from the .hhk or, where that is empty, the compiled index
    const char* findWord; // on the start page
    const char* searchWord; // in some topic's text
    const char* message; // what the window says instead of a topic
};

// LCIDs 0x804 (GB2312), 0x414, 0x409, 0x809, 0x411 (Shift-JIS), 0x419 (cp1251), and broken files.
const CorpusFile kFiles[] = {
    { "chengwallpaper-gb2312.chm", "/开始.htm", 3, "开始|你可能想解决的问题", 0, "帮助文档", "调试界面", "" },
    { "hidewizard-gb2312.chm", "/HideWizard概述.htm", 11, "概述|快速入门", 0, "无忧隐藏", "锁屏", "" },
    { "pychm-example.chm", "/page 1.html", 2, "page 1|page 2", 0, "Page 1", "page", "" },
    { "svn-book.chm", "/index.html", 440, "Table of Contents|Foreword", 332, "Subversion", "working copy", "" },
    { "topics-classic.chm", "/default.html", 48, "Welcome to Innovasys RealWorld|The RealWorld User Interface", 90,
        "RealWorld", "customer", "" },
    { "winring0-manual-sjis.chm", "/_RESOURCE/WhatIsWinRing0.html", 65, "WinRing0 について|使用方法", 60, "ライブラリ",
        "ｃｐｕｉｄ", "" }, // full-width, as a Japanese keyboard may give it
    { "wowfishing-gb2312.chm", "/wowfishing.htm", 6, "帮助|FAQ.files", 3, "自动钓鱼", "常见问题", "" },
    { "xtreme3d-help-ru.chm", "/xtreme3d.html", 92, "О движке Xtreme3D|Введение", 0, "движок", "ОТКРЫТАЯ", "" },
    { "topics-classic-truncated.chm", "", 0, "", 0, "", "",
        "Topic \"default.html\" cannot be read: \"%1\" is damaged there." },
    { "mspack-cve-2015-4468-namelen-bounds.chm", "", 0, "", 0, "", "", "\"%1\" names no start topic." },
    { "mspack-cve-2017-6419-lzx-negative-spaninfo.chm", "", 0, "", 0, "", "", "Cannot open help file \"%1\"." },
    { "mspack-cve-2018-14682-unicode-u100.chm", "", 0, "", 0, "", "", "\"%1\" names no start topic." },
};

class HelpCorpus : public HelpWindowFixture {
protected:
    void SetUp() override
    {
        if (!QDir(kCorpus).exists())
            GTEST_SKIP() << "no CHM corpus at " << kCorpus.toStdString();
        HelpWindowFixture::SetUp();
    }
};

TEST_F(HelpCorpus, EachFileShowsItsStartContentsIndexFindAndSearch)
{
    window->resize(800, 500);
    window->show();
    auto* tree = child<QTreeWidget>("helpContents");
    auto* keywords = child<QListWidget>("helpIndex");
    auto* results = child<QListWidget>("helpSearchResults");
    ASSERT_TRUE(tree && keywords && results);
    for (const CorpusFile& f : kFiles) {
        SCOPED_TRACE(f.file);
        const QString path = kCorpus + QLatin1Char('/') + QString::fromUtf8(f.file);
        window->showTopic(path, {});
        if (*f.message) {
            EXPECT_EQ(text(), QString::fromUtf8(f.message).arg(path));
            continue;
        }
        EXPECT_EQ(browser->currentTopic().path(QUrl::FullyDecoded), QString::fromUtf8(f.startTopic));
        EXPECT_FALSE(text().contains(QStringLiteral("is not in"))) << text();

        EXPECT_EQ(window->contents().entries().size(), f.contents);
        // What the reader sees: the tree's first rows, a child row counting after its parent.
        QStringList titles;
        for (QTreeWidgetItemIterator it(tree); *it && titles.size() < 2; ++it)
            titles << (*it)->text(0);
        EXPECT_EQ(titles.join(QLatin1Char('|')), QString::fromUtf8(f.firstTitles));
        EXPECT_EQ(keywords->count(), f.index);

        window->findBar()->open();
        typeInto(child<QLineEdit>("helpFindText"), QString::fromUtf8(f.findWord));
        EXPECT_GT(window->findBar()->matchCount(), 0) << f.findWord;

        window->search(QString::fromUtf8(f.searchWord));
        EXPECT_TRUE(QTest::qWaitFor([&] { return results->count() > 0; }, 10000)) << f.searchWord;
    }
}

} // namespace

TEST_F(HelpCorpus, TheContentsFilterIgnoresCaseAndWidth)
{
    const QString path = kCorpus + QStringLiteral("/winring0-manual-sjis.chm");
    window->showTopic(path, {});
    child<QLineEdit>("helpContentsFilter")->setText(QStringLiteral("ｗｉｎＲＩＮＧ０ につ")); // full-width, any case
    QStringList rows;
    for (QTreeWidgetItemIterator it(child<QTreeWidget>("helpContents")); *it; ++it)
        if (!(*it)->isHidden())
            rows << (*it)->text(0);
    EXPECT_EQ(rows, QStringList { QStringLiteral("WinRing0 について") });
}

TEST(HelpCorpusContents, TheCompiledTableOfContentsMatchesTheSitemap)
{
    const QString path = kCorpus + QStringLiteral("/svn-book.chm");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no " << path.toStdString();
    const ChmArchive chm(path);
    const HelpContents sitemap = HelpContents::fromArchive(chm);
    const HelpContents compiled = HelpContents::fromBinaryToc(chm);
    ASSERT_EQ(compiled.entries().size(), sitemap.entries().size());
    for (int i = 0; i < sitemap.entries().size(); ++i) {
        const ContentsEntry& a = sitemap.entries()[i];
        const ContentsEntry& b = compiled.entries()[i];
        SCOPED_TRACE(a.title.toStdString());
        EXPECT_EQ(b.title, QString(a.title).remove(QChar(0x2014))) << "the compiler could not keep the dash";
        EXPECT_EQ(b.topic, a.topic);
        EXPECT_EQ(b.parent, a.parent);
    }
}

// The compiled index is a B-tree: sorted, where a .hhk may be in any order. Titles may differ too,
// the compiled index naming each page by its own title; keywords, their parents and pages agree.
QStringList keywordsOf(const KeywordIndex& index)
{
    QStringList out;
    for (const IndexEntry& e : index.entries()) {
        QString line = (e.parent >= 0 ? index.entries()[e.parent].keyword + QStringLiteral(" > ") : QString())
            + e.keyword + QStringLiteral(" | ") + e.seeAlso;
        for (const IndexEntry::Target& t : e.targets)
            line += QStringLiteral(" | ") + topicString(t.topic.path, t.topic.fragment);
        out << line;
    }
    out.sort();
    return out;
}

TEST(HelpCorpusContents, TheCompiledKeywordIndexMatchesTheSitemap)
{
    for (const char* file : { "wowfishing-gb2312.chm", "topics-classic.chm", "winring0-manual-sjis.chm" }) {
        SCOPED_TRACE(file);
        const QString path = kCorpus + QLatin1Char('/') + QString::fromLatin1(file);
        if (!QFile::exists(path))
            GTEST_SKIP() << "no " << path.toStdString();
        const ChmArchive chm(path);
        const QStringList sitemap = keywordsOf(KeywordIndex::fromArchive(chm));
        ASSERT_FALSE(sitemap.isEmpty());
        EXPECT_EQ(keywordsOf(KeywordIndex::fromBinaryIndex(chm)), sitemap);
    }
}
