// SPDX-License-Identifier: GPL-3.0-or-later
#include "chm.h"

#include "canon.h"
#include "textfile.h"

#include <map>
#include <stdexcept>

namespace demo {

namespace {

// Turns the collection's notes into the input of a help compiler: one HTML page for each cited
// column, an index page, contents, keywords and a project file. writeChmSources() first groups the
// notes by the column they cite, then walks the sorted references once, writing each page and
// gathering its entry for the four lists. The files built from those lists come after the loop,
// when they are complete. HTML passes through page() or sitemap() and then writeHtml(), which
// tolerates characters Big5 lacks; the project file does not.
const char* const bookTitle = "大智度論（大正藏第二十五冊 No. 1509）示範版";

// Any letter other than a or b counts as the lower column.
QString columnName(char column)
{
    switch (column) {
    case 'a': return QString::fromUtf8("上欄");
    case 'b': return QString::fromUtf8("中欄");
    default: return QString::fromUtf8("下欄");
    }
}

// Heading text for a column: 57a ends in "第57頁上欄（57a）", after the fascicle or, when fascicleOf()
// gives 0, the name of the preface.
QString where(const Reference& r)
{
    const int f = fascicleOf(r.page);
    const QString fascicle = f ? QString::fromUtf8("卷第%1").arg(chineseNumber(f)) : QString::fromUtf8("論前序");
    return QString::fromUtf8("%1　第%2頁%3（%4）").arg(fascicle).arg(r.page).arg(columnName(r.column), r.label());
}

// The passage a note paraphrases: its body up to the first full stop.
QString openingOf(const QString& body)
{
    // Only the first paragraph is searched, so the passage never runs over a line break. Without a
    // full stop the whole paragraph is used; otherwise the stop is kept: "甲。乙。" gives "甲。".
    const QString firstPara = body.section(QChar('\n'), 0, 0);
    const qsizetype stop = firstPara.indexOf(QString::fromUtf8("。"));
    return stop < 0 ? firstPara : firstPara.left(stop + 1);
}

// Escapes the title but inserts body as it is, so callers must pass finished HTML. Both values go
// into one arg() call, so a "%1" inside the title is not taken for a placeholder.
QString page(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-Hant\">\n<head>\n<meta charset=\"big5\">\n"
                          "<title>%1</title>\n</head>\n<body>\n%2</body>\n</html>\n")
        .arg(title.toHtmlEscaped(), body);
}

// Pages and sitemaps in the code page the project's language (0x404) implies.
void writeHtml(const QString& path, const QString& html)
{
    writeBig5File(path, html, Unencodable::CharacterReference);
}

// Only the text is escaped; href must already be fit for an attribute.
QString link(const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, text.toHtmlEscaped());
}

// toHtmlEscaped() also replaces double quotes, so a name cannot end the value attribute early.
QString sitemapItem(const QString& name, const QString& local)
{
    return QStringLiteral("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                          "<param name=\"Local\" value=\"%2\"></OBJECT>\n")
        .arg(name.toHtmlEscaped(), local);
}

// Takes finished items and puts them in one flat list, without nesting.
QString sitemap(const QString& items)
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
                          "<meta charset=\"big5\">\n</HEAD>\n<BODY>\n<OBJECT type=\"text/site properties\">\n"
                          "</OBJECT>\n<UL>\n%1</UL>\n</BODY>\n</HTML>\n")
        .arg(items);
}

} // namespace

void writeChmSources(const Collection& c, const QDir& work, const QString& hhpTemplate)
{
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(work.absolutePath()))
        throw std::runtime_error("cannot create " + work.path().toStdString());
    // Distinct and sorted, so each topic is written once and its neighbours here are its previous
    // and next pages.
    const std::vector<Reference> refs = allReferences(c);
    std::map<QString, QStringList> notes; // topic → titles of the notes citing it
    std::map<QString, QString> openings; // topic → passage, from a note citing only that column
    for (const Entry& e : c.entries) {
        const auto cited = referencesIn(e.title);
        for (const Reference& r : cited) {
            notes[r.topic()] << e.title;
            // The body of a note citing several columns cannot be tied to one of them. Where
            // several notes cite just this column, emplace() keeps the passage of the first in
            // outline order.
            if (cited.size() == 1)
                openings.emplace(r.topic(), openingOf(e.body));
        }
    }

    const QString indexTopic = QStringLiteral("index.htm");
    QStringList files { indexTopic };
    QString toc = sitemapItem(QString::fromUtf8("目次"), indexTopic);
    QString keywords;
    QString list;
    for (size_t i = 0; i < refs.size(); ++i) {
        const Reference& r = refs[i];
        const QStringList& citing = notes[r.topic()];
        QString body = QStringLiteral("<p style=\"color:#666\">T25n1509　大智度論</p>\n<h2>%1</h2>\n")
                           .arg(where(r).toHtmlEscaped());
        // A topic cited only together with others has no passage; the lookup then yields an empty
        // string, which canonColumn() accepts.
        for (const QString& line : canonColumn(r, openings[r.topic()]))
            body += QStringLiteral("<p>%1</p>\n").arg(line.toHtmlEscaped());
        body += QString::fromUtf8("<p style=\"color:#666\">本欄相關筆記：%1</p>\n")
                    .arg(citing.join(QString::fromUtf8("；")).toHtmlEscaped());
        QStringList nav;
        // The first page gets no back link and the last no forward link. With three references,
        // page 0 shows index and next, page 1 all three links, page 2 previous and index.
        if (i > 0)
            nav << QString::fromUtf8("← ") + link(refs[i - 1].topic(), refs[i - 1].label());
        nav << link(indexTopic, QString::fromUtf8("目次"));
        if (i + 1 < refs.size())
            nav << link(refs[i + 1].topic(), refs[i + 1].label()) + QString::fromUtf8(" →");
        body += QStringLiteral("<hr>\n<p>%1</p>\n").arg(nav.join(QStringLiteral("　|　")));
        body += QString::fromUtf8("<p style=\"color:#888;font-size:small\">示範用擬作文字，非大正藏原文。</p>\n");
        writeHtml(work.filePath(r.topic()), page(QString::fromUtf8("大正25，") + r.label(), body));
        files << r.topic();
        toc += sitemapItem(where(r), r.topic());
        // The keyword is the short label such as "57a", while the contents show the full heading
        // from where().
        keywords += sitemapItem(r.label(), r.topic());
        list += QStringLiteral("<li>%1　%2</li>\n").arg(link(r.topic(), r.label()), where(r).toHtmlEscaped());
    }

    const QString indexBody
        = QString::fromUtf8("<h1>%1</h1>\n"
                            "<p>本檔收錄示範筆記所引用之各欄，每欄一頁，頁名為 T25 加四位頁碼與欄別，"
                            "如第57頁上欄為 T250057a.htm。</p>\n<ul>\n%2</ul>\n"
                            "<p style=\"color:#888;font-size:small\">各欄內文為示範用擬作，非大正藏原文。</p>\n")
              .arg(QString::fromUtf8(bookTitle).toHtmlEscaped(), list);
    // The title is passed unescaped because page() escapes it; the copy inside indexBody was
    // escaped above.
    writeHtml(work.filePath(indexTopic), page(QString::fromUtf8(bookTitle), indexBody));
    writeHtml(work.filePath(QStringLiteral("toc.hhc")), sitemap(toc));
    writeHtml(work.filePath(QStringLiteral("index.hhk")), sitemap(keywords));

    QString hhp = readTextFile(hhpTemplate);
    hhp.replace(QStringLiteral("@TITLE@"), QString::fromUtf8(bookTitle));
    hhp.replace(QStringLiteral("@DEFAULT_TOPIC@"), indexTopic);
    // One file name per line, index page first; toc.hhc and index.hhk are not in this list.
    hhp.replace(QStringLiteral("@FILES@"), files.join(QStringLiteral("\n")));
    // The compiler copies the project's strings (the title) into #SYSTEM as they are: in the code
    // page of its language, which readers decode them in.
    writeBig5File(work.filePath(QStringLiteral("T25n1509.hhp")), hhp, Unencodable::Throw);
}

} // namespace demo
