// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <stdexcept>

namespace demo {

// Builds two sets of PDFs: volumes of typeset notes, each behind a cover listing its titles, and
// single-page files that hold one picture. Both writers keep the same order: set up, paint, end
// the painter, let the writer go out of scope, then pin the dates in the finished file. volumeOf
// deals the notes out in sequence, as runs of nearly equal length. noteCount must not be zero;
// writeVolumes calls volumeOf only while looping over notes, so an empty list never reaches it.
int volumeOf(int noteIndex, int noteCount)
{
    // With 25 notes, indexes 0 to 2 give 0, 10 and 20 over 25, all 0, hence volume 1; index 3
    // gives 30 / 25 = 1, hence volume 2. Dividing first would yield 0 for every valid index.
    return 1 + noteIndex * kVolumeCount / noteCount;
}

namespace {

// At this resolution an A4 page is about 1240 by 1754 units. Text and boxes are placed in these
// units with no scaling, so changing the value shifts the whole layout on the sheet.
constexpr int kDpi = 150;

void setUp(QPdfWriter& w, const QString& title)
{
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(kDpi);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle(title);
    w.setCreator(QStringLiteral("vorundel-demo"));
}

// QPdfWriter stamps the time of writing into the file; a fixed date of the same length keeps the
// object offsets valid and makes a rebuilt collection byte-identical.
void pinDates(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read back " + path.toStdString());
    QByteArray bytes = f.readAll();
    f.close();
    static const QRegularExpression pdfDate(QStringLiteral("D:\\d{14}"));
    static const QRegularExpression isoDate(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"));
    // Latin-1 maps each byte to one character and back, so compressed streams come through
    // unchanged; decoding as UTF-8 would corrupt them.
    QString text = QString::fromLatin1(bytes);
    text.replace(pdfDate, QStringLiteral("D:20240101000000"));
    text.replace(isoDate, QStringLiteral("2024-01-01T00:00:00"));
    bytes = text.toLatin1();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// y is the baseline of the next line and is passed by reference: it moves down one pitch per line
// drawn, so the caller can place the next block below however many lines the text took.
void drawWrapped(
    QPainter& p, const QString& family, const QString& text, int size, double x, double& y, double width, double pitch)
{
    const QFont font = handFont(family, size);
    p.setFont(font);
    for (const QString& para : text.split(QChar('\n'))) {
        for (const QString& line : wrapText(para, font, width)) {
            p.drawText(QPointF(x, y), line);
            y += pitch;
        }
    }
}

void cover(QPainter& p, const QString& family, int volume, const QStringList& titles)
{
    const QRectF page(0, 0, PageGeometry::kWidth, PageGeometry::kHeight);
    p.fillRect(page, QColor(250, 248, 242));
    p.setPen(QPen(QColor(60, 50, 40), 3));
    p.drawRect(page.adjusted(90, 90, -90, -90));
    p.setPen(QColor(30, 30, 30));
    p.setFont(handFont(family, 54));
    p.drawText(QRectF(0, 380, page.width(), 90), Qt::AlignCenter, QString::fromUtf8("大智度論讀書筆記"));
    p.setFont(handFont(family, 96));
    p.drawText(QRectF(0, 560, page.width(), 140), Qt::AlignCenter, QString::fromUtf8("第%1冊").arg(volume));
    p.setFont(handFont(family, 26));
    double y = 860;
    for (const QString& t : titles) {
        p.drawText(QRectF(200, y, page.width() - 400, 40), Qt::AlignCenter, t);
        y += 48;
    }
    p.setFont(handFont(family, 22));
    p.drawText(QRectF(0, 1540, page.width(), 40), Qt::AlignCenter,
        QString::fromUtf8("Vorundel 示範資料　大正藏第二十五冊　No. 1509"));
}

void notePage(QPainter& p, const QString& family, const Entry& e, int volume, int pageNo)
{
    using G = PageGeometry;
    p.fillRect(QRectF(0, 0, G::kWidth, G::kHeight), Qt::white);
    p.setPen(QColor(20, 20, 20));
    double y = 200;
    drawWrapped(p, family, e.title, 34, 150, y, G::kWidth - 300, 52);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    // y is already one pitch past the last title line. A one-line title at 200 leaves y at 252, so
    // the rule falls at 222 and the body starts at 282.
    p.drawLine(QPointF(150, y - 30), QPointF(G::kWidth - 150, y - 30));
    y += 30;
    p.setPen(QColor(20, 20, 20));
    drawWrapped(p, family, e.body, 28, 150, y, G::kWidth - 300, 46);
    y += 30;
    p.setPen(QColor(90, 90, 90));
    drawWrapped(p, family, QString::fromUtf8("原稿：圖檔 %1").arg(e.image), 22, 150, y, G::kWidth - 300, 36);
    p.setFont(handFont(family, 20));
    p.drawText(QRectF(0, G::kHeight - 110, G::kWidth, 30), Qt::AlignCenter,
        QString::fromUtf8("第%1冊　頁%2").arg(volume).arg(pageNo));
}

} // namespace

void writeVolumes(const Collection& c, const QString& family, const QDir& out)
{
    std::vector<const Entry*> notes;
    for (const Entry& e : c.entries)
        if (!e.heading)
            notes.push_back(&e);
    // Every volume gets a file, even without notes: five notes land in volumes 1, 3, 5, 7 and 9,
    // and the others hold just a cover.
    for (int v = 1; v <= kVolumeCount; ++v) {
        std::vector<const Entry*> mine;
        for (int i = 0; i < int(notes.size()); ++i)
            if (volumeOf(i, int(notes.size())) == v)
                mine.push_back(notes[i]);
        const QString path = out.filePath(QStringLiteral("pdf/zemorin%1.pdf").arg(v));
        {
            QPdfWriter w(path);
            setUp(w, QString::fromUtf8("大智度論讀書筆記 第%1冊").arg(v));
            QPainter p;
            if (!p.begin(&w))
                throw std::runtime_error("cannot write " + path.toStdString());
            p.setRenderHint(QPainter::Antialiasing);
            QStringList titles;
            for (const Entry* e : mine)
                titles << e->title;
            cover(p, family, v, titles);
            int pageNo = 1;
            for (const Entry* e : mine) {
                // The cover takes the page that begin() opened, so each note starts a new one;
                // numbering counts from the first note, not the cover.
                w.newPage();
                notePage(p, family, *e, v, pageNo++);
            }
            p.end();
        }
        pinDates(path);
    }
}

void writePagePdfs(const std::map<QString, QImage>& images, const QDir& out)
{
    for (const auto& [name, img] : images) {
        // The reader looks for pdf/<name without its last four characters>.pdf.
        const QString path = out.filePath(QStringLiteral("pdf/") + name.left(name.size() - 4) + ".pdf");
        {
            QPdfWriter w(path);
            setUp(w, name);
            QPainter p;
            if (!p.begin(&w))
                throw std::runtime_error("cannot write " + path.toStdString());
            p.drawImage(QRectF(0, 0, PageGeometry::kWidth, PageGeometry::kHeight), img);
            p.end();
        }
        pinDates(path);
    }
}

} // namespace demo
