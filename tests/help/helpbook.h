// SPDX-License-Identifier: GPL-3.0-or-later
// A small help book compiled at test time with chmcmd (through tools/build-chm.sh): two canon topics,
// one in UTF-8 and one in Big5, a picture, a topic in a subfolder, links between them, a long page
// with places to jump to, a contents sitemap in Big5 and a keyword index in UTF-8.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace helpbook {

inline const QString kTopic57a = QStringLiteral("大智度論初品第五十七頁上欄");
inline const QString kTopic102c = QStringLiteral("般若波羅蜜第一百零二頁下欄");
inline const QString kSubTopic = QStringLiteral("附錄");
inline const QString kTitle = QStringLiteral("大智度論");
inline const QString kLongTopic = QStringLiteral("長頁開頭");
inline const QString kFindWord = QStringLiteral("蓮華"); // three times in long.htm, nowhere else
inline constexpr int kLongParagraphs = 160;

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray big5(const QString& text)
{
    QStringEncoder encoder("Big5");
    return encoder.isValid() ? QByteArray(encoder(text)) : QByteArray();
}

struct Book {
    std::unique_ptr<QTemporaryDir> dir;
    QString chm; // the compiled book
    QString otherChm; // a second book with the same topic names and other text
    QString truncatedChm; // the book cut short: its directory lists every topic, their text is gone
    QString error; // why building failed
    QImage picture;
};

// Runs tools/build-chm.sh on a source folder; empty on success, else chmcmd's output.
inline QString compile(const QString& folder, const QString& out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VORUNDEL_SOURCE_DIR "/tools/build-chm.sh"), { folder, out });
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("build-chm.sh failed: ") + QString::fromLocal8Bit(p.readAll());
    return {};
}

inline bool chmcmdAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("chmcmd")).isEmpty();
}

inline Book build()
{
    Book book;
    book.dir = std::make_unique<QTemporaryDir>();
    const QDir root(book.dir->path());
    const QString src = root.filePath(QStringLiteral("src"));

    // The title is in Big5 like a Windows-made book, so only the book's language says how to read it.
    QByteArray project = "[OPTIONS]\r\nCompiled file=ignored.chm\r\nDefault topic=T250057a.htm\r\nTitle=" + big5(kTitle)
        + "\r\nLanguage=0x404 Chinese (Taiwan)\r\nContents file=book.hhc\r\nIndex file=book.hhk\r\n\r\n"
          "[FILES]\r\nT250057a.htm\r\nT250102c.htm\r\nsub/appendix.htm\r\nimg/dot.png\r\nlong.htm\r\n";
    writeFile(src + "/book.hhp", project);
    writeFile(src + "/T250057a.htm",
        ("<html><head><meta charset=\"utf-8\"><title>57a</title></head><body><p>" + kTopic57a
            + "</p><p><a href=\"T250102c.htm\">102c</a> <a href=\"http://example.org/canon?p=57\">web</a></p>"
              "<p><img src=\"img/dot.png\"></p></body></html>")
            .toUtf8());
    writeFile(src + "/T250102c.htm",
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\"></head><body><p>"
            + big5(kTopic102c) + "</p><a href=\"T250057a.htm\">57a</a></body></html>");
    writeFile(src + "/sub/appendix.htm",
        ("<html><head><meta charset=\"UTF-8\"></head><body><p>" + kSubTopic
            + "</p><img src=\"../img/dot.png\"><a href=\"../T250102c.htm\">102c</a></body></html>")
            .toUtf8());
    // A page long enough to scroll, with places half-way and at the end.
    QString longPage = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>long</title></head><body><p>")
        + kLongTopic + QStringLiteral("</p><p><a href=\"#end\">end</a> <a href=\"#mid\">mid</a></p>");
    for (int i = 0; i < kLongParagraphs; ++i) {
        if (i == kLongParagraphs / 2)
            longPage += QStringLiteral("<p><a name=\"mid\"></a>middle</p>");
        if (i == kLongParagraphs - 1)
            longPage += QStringLiteral("<p><a name=\"end\"></a>last</p>");
        longPage
            += QStringLiteral("<p>line %1%2</p>").arg(i).arg(i == 10 || i == 90 || i == 150 ? kFindWord : QString());
    }
    writeFile(src + "/long.htm", (longPage + QStringLiteral("</body></html>")).toUtf8());
    const auto object = [](const QString& name, const QString& local) {
        return QStringLiteral("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">%2</OBJECT>\r\n")
            .arg(name, local.isEmpty() ? QString() : QStringLiteral("<param name=\"Local\" value=\"%1\">").arg(local));
    };
    // Contents: a heading without a page, two canon topics under it, then the appendix and the long
    // page with a second entry for its middle.
    writeFile(src + "/book.hhc",
        big5(QStringLiteral("<HTML><BODY><OBJECT type=\"text/site properties\"></OBJECT><UL>\r\n")
            + object(QStringLiteral("卷上"), {}) + QStringLiteral("<UL>")
            + object(QStringLiteral("五十七頁上"), QStringLiteral("T250057a.htm"))
            + object(QStringLiteral("一百零二頁下"), QStringLiteral("T250102c.htm")) + QStringLiteral("</UL>")
            + object(QStringLiteral("附錄"), QStringLiteral("sub/appendix.htm"))
            + object(QStringLiteral("長頁"), QStringLiteral("long.htm")) + QStringLiteral("<UL>")
            + object(QStringLiteral("長頁中"), QStringLiteral("long.htm#mid"))
            + QStringLiteral("</UL></UL></BODY></HTML>")));
    // Index: full-width Latin, half-width katakana, a keyword with two topics and one below it.
    writeFile(src + "/book.hhk",
        (QStringLiteral("<HTML><BODY><UL>") + object(QStringLiteral("ＴＡＩＳＨＯ"), QStringLiteral("T250057a.htm"))
            + object(QStringLiteral("ｶﾉﾝ"), QStringLiteral("T250102c.htm"))
            + QStringLiteral(
                "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"canon &amp; pages\">"
                "<param name=\"Name\" value=\"57a\"><param name=\"Local\" value=\"T250057a.htm\">"
                "<param name=\"Name\" value=\"102c\"><param name=\"Local\" value=\"T250102c.htm\"></OBJECT>"
                "<UL>")
            + object(QStringLiteral("appendix"), QStringLiteral("sub/appendix.htm"))
            + QStringLiteral("</UL></UL></BODY></HTML>"))
            .toUtf8());

    book.picture = QImage(3, 2, QImage::Format_RGB32);
    book.picture.fill(Qt::red);
    QDir().mkpath(src + "/img");
    book.picture.save(src + "/img/dot.png", "PNG");

    book.chm = root.filePath(QStringLiteral("out/T25n1509.chm"));
    book.error = compile(src, book.chm);
    if (!book.error.isEmpty())
        return book;

    const QString other = root.filePath(QStringLiteral("other"));
    writeFile(other + "/other.hhp",
        "[OPTIONS]\nCompiled file=x.chm\nDefault topic=T250057a.htm\nTitle=Other\n\n[FILES]\nT250057a.htm\n");
    writeFile(other + "/T250057a.htm", "<html><body><p>other book 57a</p></body></html>");
    book.otherChm = root.filePath(QStringLiteral("out/other.chm"));
    book.error = compile(other, book.otherChm);
    if (!book.error.isEmpty())
        return book;

    // The compressed topics lie behind the directory, as in a download that stopped early.
    QFile whole(book.chm);
    if (!whole.open(QIODevice::ReadOnly))
        return book;
    const QByteArray bytes = whole.readAll();
    book.truncatedChm = root.filePath(QStringLiteral("out/truncated.chm"));
    writeFile(book.truncatedChm, bytes.left(bytes.size() * 6 / 10));
    return book;
}

// Built once per test program, on first use.
inline const Book& shared()
{
    static const Book book = build();
    return book;
}

// Tests of the shared book: skipped where chmcmd is missing, failed where the book cannot be built.
class BookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!chmcmdAvailable())
            GTEST_SKIP() << "chmcmd is not installed (Debian package fp-utils); no CHM can be built";
        ASSERT_TRUE(shared().error.isEmpty()) << shared().error.toStdString();
    }
    const Book& book = shared();
};

} // namespace helpbook
