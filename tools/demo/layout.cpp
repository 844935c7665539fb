// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace demo {

// Works out where the handwriting goes before anything is drawn. layOut takes the pages one by
// one, walks all entries in outline order and advances a counter of ruled lines, breaking text
// with wrapText; margin notes go to layOutMargin, which uses the free strip above the first rule.
// Both store each note's spot in the collection as a side effect, and the index file depends on
// that. Fonts come from handFont here and when drawing, so the measured widths stay close to the
// drawn ones.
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
    // Pixels rather than points, so that the sizes in PageGeometry hold whatever the screen
    // resolution.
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

// Greedy breaking, one character at a time, since Chinese text has no spaces to break at. Empty
// text gives no lines at all. With width 100, indent 56 and characters 28 wide, the first line
// takes one character (84) and later lines three (84).
std::vector<QString> wrapText(const QString& text, const QFont& font, double width, double indent)
{
    const QFontMetricsF fm(font);
    std::vector<QString> lines;
    QString line;
    double used = indent;
    for (QChar c : text) {
        const double w = fm.horizontalAdvance(c);
        // The empty-line test puts down a character wider than the whole line instead of emitting
        // blank lines. Closing punctuation stays on the full line, so it may stick out past width.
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
double baselineOnRule(int rule)
{
    return G::kFirstRule + rule * G::kPitch - 9;
}

// Starts at the top of the strip on every call, so a page has room for one such note. The wrapping
// width is 500 pixels; every line after the first is shifted right by one character size.
void layOutMargin(PageLayout& page, Collection& c, int index, const QString& family)
{
    Entry& e = c.entries[index];
    const double width = G::kWidth - 50 - G::kMarginLeft;
    double y = G::kMarginTop;
    const QFont font = handFont(family, G::kMarginSize);
    bool first = true;
    for (const QString& text : { e.title, e.body }) {
        for (const QString& line : wrapText(text, font, width, first ? 0 : G::kMarginSize)) {
            const double x = G::kMarginLeft + (first ? 0 : G::kMarginSize);
            page.runs.push_back({ TextRun::Margin, line, { x, y }, G::kMarginSize, index });
            if (first && e.hasSpot)
                e.spot = QPoint(G::kMarginLeft + 12, int(y - G::kMarginSize * 0.4));
            first = false;
            y += G::kMarginPitch;
        }
    }
    // y is already one pitch past the last line. Baselines fall at 60, 91, 122 and 153, so four
    // lines fit; a fifth at 184 would pass the limit of 178.
    if (y - G::kMarginPitch > G::kFirstRule - 12)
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
        // (1640 - 190) / 48 + 1 gives 31 rules.
        const int rules = (G::kLastRule - G::kFirstRule) / G::kPitch + 1;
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
                // A heading with no note after it is written on no page.
                if (next == int(c.entries.size()) || c.entries[next].image != info.image)
                    continue;
                const QFont font = handFont(family, G::kHeadingSize);
                const double w = QFontMetricsF(font).horizontalAdvance(e.title);
                if (rule > 0)
                    ++rule;
                need(2, e.title);
                page.runs.push_back(
                    { TextRun::Heading, e.title, { (G::kWidth - w) / 2, baselineOnRule(rule) }, G::kHeadingSize, i });
                rule += 2;
                continue;
            }
            if (e.image != info.image)
                continue;
            if (e.margin) {
                layOutMargin(page, c, i, family);
                continue;
            }
            const QFont titleFont = handFont(family, G::kTitleSize);
            const QFont bodyFont = handFont(family, G::kBodySize);
            const auto titleLines = wrapText(e.title, titleFont, G::kRight - G::kLeft);
            const double indent = 2 * G::kBodySize;
            // Each paragraph of the body starts indented by two characters.
            std::vector<QString> bodyLines;
            std::vector<bool> indented;
            for (const QString& para : e.body.split(QChar('\n'))) {
                const auto lines = wrapText(para, bodyFont, G::kRight - G::kLeft, indent);
                for (size_t k = 0; k < lines.size(); ++k) {
                    bodyLines.push_back(lines[k]);
                    indented.push_back(k == 0);
                }
            }
            // The blank line after the note is not counted, so a note may end on the last rule.
            need(int(titleLines.size() + bodyLines.size()), e.title);
            for (size_t k = 0; k < titleLines.size(); ++k) {
                // renderPage recognises a title's first line by its x being exactly kLeft, so
                // continuation lines must stay shifted.
                const double x = G::kLeft + (k ? G::kTitleSize : 0);
                page.runs.push_back({ TextRun::Title, titleLines[k], { x, baselineOnRule(rule) }, G::kTitleSize, i });
                // Rule 0 gives the spot (144, 168), inside the first character, where inkNear
                // later looks for ink.
                if (k == 0 && e.hasSpot)
                    e.spot = QPoint(G::kLeft + 12, int(baselineOnRule(rule) - G::kTitleSize * 0.4));
                ++rule;
            }
            for (size_t k = 0; k < bodyLines.size(); ++k) {
                const double x = G::kLeft + (indented[k] ? indent : 0);
                page.runs.push_back({ TextRun::Body, bodyLines[k], { x, baselineOnRule(rule) }, G::kBodySize, i });
                ++rule;
            }
            ++rule; // a blank line between notes
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace demo
