#include "layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace demo {

QString handFontFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* name : { "AR PL UMing TW", "Noto Serif CJK TC", "AR PL UMing HK", "Noto Sans CJK TC" })
        if (families.contains(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    std::fprintf(stderr, "vorundel-demo: no CJK font found (install fonts-arphic-uming); pages will show boxes\n");
    return QFont().family();
}

QFont handFont(const QString& family, int pixelSize)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

bool closingPunctuation(QChar c)
{
    static const QString closing = QString::fromUtf8("，。、：；？！）」』》〉");
    return closing.contains(c);
}

} // namespace

std::vector<QString> wrapText(const QString& text, const QFont& font, double width, double indent)
{
    const QFontMetricsF fm(font);
    std::vector<QString> lines;
    QString line;
    double used = indent;
    for (QChar c : text) {
        const double w = fm.horizontalAdvance(c);
        if (used + w > width && !line.isEmpty() && !closingPunctuation(c)) {
            lines.push_back(line);
            line.clear();
            used = 0;
        }
        line += c;
        used += w;
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

namespace {

using G = PageGeometry;

// Text sits a little above its ruled line, as a pen would put it.
double baselineOnRule(int rule) { return G::firstRule + rule * G::pitch - 9; }

void layOutMargin(PageLayout& page, Collection& c, int index, const QString& family)
{
    Entry& e = c.entries[index];
    const double width = G::width - 50 - G::marginLeft;
    double y = G::marginTop;
    const QFont font = handFont(family, G::marginSize);
    bool first = true;
    for (const QString& text : { e.title, e.body }) {
        for (const QString& line : wrapText(text, font, width, first ? 0 : G::marginSize)) {
            const double x = G::marginLeft + (first ? 0 : G::marginSize);
            page.runs.push_back({ TextRun::Margin, line, { x, y }, G::marginSize, index });
            if (first && e.hasSpot)
                e.spot = QPoint(G::marginLeft + 12, int(y - G::marginSize * 0.4));
            first = false;
            y += G::marginPitch;
        }
    }
    if (y - G::marginPitch > G::firstRule - 12)
        throw std::runtime_error("margin note too long on " + e.image.toStdString());
}

} // namespace

std::vector<PageLayout> layOut(Collection& c, const QString& family)
{
    std::vector<PageLayout> pages;
    for (const PageInfo& info : c.pages) {
        PageLayout page;
        page.page = info;
        int rule = 0;
        const int rules = (G::lastRule - G::firstRule) / G::pitch + 1;
        auto need = [&](int lines, const QString& what) {
            if (rule + lines > rules)
                throw std::runtime_error("page " + info.image.toStdString() + " overflows at " + what.toStdString());
        };
        for (int i = 0; i < int(c.entries.size()); ++i) {
            Entry& e = c.entries[i];
            if (e.heading) {
                // A heading is written on the page of the next note that follows it.
                int next = i + 1;
                while (next < int(c.entries.size()) && c.entries[next].heading)
                    ++next;
                if (next == int(c.entries.size()) || c.entries[next].image != info.image)
                    continue;
                const QFont font = handFont(family, G::headingSize);
                const double w = QFontMetricsF(font).horizontalAdvance(e.title);
                if (rule > 0)
                    ++rule;
                need(2, e.title);
                page.runs.push_back({ TextRun::Heading, e.title, { (G::width - w) / 2, baselineOnRule(rule) },
                    G::headingSize, i });
                rule += 2;
                continue;
            }
            if (e.image != info.image)
                continue;
            if (e.margin) {
                layOutMargin(page, c, i, family);
                continue;
            }
            const QFont titleFont = handFont(family, G::titleSize);
            const QFont bodyFont = handFont(family, G::bodySize);
            const auto titleLines = wrapText(e.title, titleFont, G::right - G::left);
            const double indent = 2 * G::bodySize;
            // Each paragraph of the body starts indented by two characters.
            std::vector<QString> bodyLines;
            std::vector<bool> indented;
            for (const QString& para : e.body.split(QChar('\n'))) {
                const auto lines = wrapText(para, bodyFont, G::right - G::left, indent);
                for (size_t k = 0; k < lines.size(); ++k) {
                    bodyLines.push_back(lines[k]);
                    indented.push_back(k == 0);
                }
            }
            need(int(titleLines.size() + bodyLines.size()), e.title);
            for (size_t k = 0; k < titleLines.size(); ++k) {
                const double x = G::left + (k ? G::titleSize : 0);
                page.runs.push_back({ TextRun::Title, titleLines[k], { x, baselineOnRule(rule) }, G::titleSize, i });
                if (k == 0 && e.hasSpot)
                    e.spot = QPoint(G::left + 12, int(baselineOnRule(rule) - G::titleSize * 0.4));
                ++rule;
            }
            for (size_t k = 0; k < bodyLines.size(); ++k) {
                const double x = G::left + (indented[k] ? indent : 0);
                page.runs.push_back({ TextRun::Body, bodyLines[k], { x, baselineOnRule(rule) }, G::bodySize, i });
                ++rule;
            }
            ++rule; // a blank line between notes
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace demo
