// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages.h"

#include "rng.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <stdexcept>

namespace demo {

namespace {

using G = PageGeometry;

// Paints each laid-out page as an imitation of a scanned handwritten sheet and saves it.
// renderPage lays down paper, rules, header and page number, then the text runs with their
// underlines and red marks, then on the draft sheet a sketch, and dust at the end. One random
// generator, seeded from the image name, passes through these steps, so adding, dropping or moving
// a random draw changes what is painted after it on that page. writePages saves the results and
// returns the images by name, and inkNear lets the caller test a spot against them.
const QColor blueInk(28, 38, 102);
const QColor redInk(196, 32, 30);

// Depends on the file name alone, so a page gets the same seed on every run; the unsigned
// arithmetic may wrap. The first step for "A" gives 1509 * 131 + 65 = 197744.
std::uint64_t seedFor(const QString& image)
{
    std::uint64_t h = 1509;
    for (QChar c : image)
        h = h * 131 + c.unicode();
    return h;
}

// qRgb keeps only the low eight bits of a channel, so an unclamped 256 would turn into 0.
int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Paper tone with fibre noise, a soft shading and the shadow of the binding on the left.
void paper(QImage& img, const PageInfo& info, Rng& rng)
{
    const QColor base = info.older ? QColor(234, 224, 196) : QColor(248, 245, 236);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            double shade = 2.5 * std::sin(x / 173.0 + y / 311.0) + 1.5 * std::sin(y / 97.0 - x / 421.0);
            // The shadow takes off about 29 at the left edge and fades to nothing at x = 70.
            if (x < 70)
                shade -= (70 - x) * (70 - x) / 170.0;
            if (info.older)
                shade -= 6.0 * (std::abs(y - img.height() / 2.0) / img.height());
            // Noise from -3 to 3 on top of the shading. The same n goes to all three channels,
            // which changes the brightness but hardly the hue.
            const int n = int(rng.next() % 7) - 3 + int(shade);
            line[x] = qRgb(clamp255(base.red() + n), clamp255(base.green() + n), clamp255(base.blue() + n));
        }
    }
}

// The loop draws 31 lines, from 190 to 1630, the same number of rules that layOut fills.
void rules(QPainter& p, const PageInfo& info)
{
    const QColor rule = info.older ? QColor(190, 172, 130) : QColor(168, 190, 218);
    p.setPen(QPen(rule, 1.3));
    for (int y = G::kFirstRule; y <= G::kLastRule; y += G::kPitch)
        p.drawLine(QPointF(48, y), QPointF(G::kWidth - 44, y));
    p.setPen(QPen(info.older ? QColor(200, 150, 120) : QColor(226, 156, 156), 1.5));
    p.drawLine(QPointF(G::kMarginLine, 0), QPointF(G::kMarginLine, G::kHeight));
}

// A pen stroke that wanders a little around the straight line.
QPainterPath wobblyLine(QPointF from, QPointF to, Rng& rng)
{
    QPainterPath path(from);
    const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
    const int steps = std::max(2, int(len / 18));
    double drift = 0;
    for (int i = 1; i <= steps; ++i) {
        // A random walk kept within 2.5 pixels. It shifts y only, so a vertical bar stays
        // straight, and the stroke may end slightly off its target.
        drift = std::clamp(drift + rng.range(-0.9, 0.9), -2.5, 2.5);
        const double t = double(i) / steps;
        path.lineTo(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t + drift);
    }
    return path;
}

QColor inkShade(QColor ink, Rng& rng)
{
    // Red and green rise by up to 28 and blue by half of that; the ink stays dark enough for
    // inkNear.
    const int lift = rng.between(0, 28);
    return QColor(clamp255(ink.red() + lift), clamp255(ink.green() + lift), clamp255(ink.blue() + lift / 2));
}

// Writes text one character at a time with a hand's unevenness; returns the x where each character
// starts, plus the end.
std::vector<double> handwrite(
    QPainter& p, const QString& family, const QString& text, QPointF at, int size, QColor ink, Rng& rng)
{
    std::vector<double> xs;
    const double slope = rng.range(-0.004, 0.004);
    double x = at.x();
    for (QChar c : text) {
        xs.push_back(x);
        const QFont f = handFont(family, size + rng.between(-1, 1));
        const double advance = QFontMetricsF(f).horizontalAdvance(c);
        p.save();
        p.translate(x, at.y() + (x - at.x()) * slope + rng.range(-2.0, 2.0));
        p.rotate(rng.range(-3.2, 3.2));
        p.setFont(f);
        p.setPen(inkShade(ink, rng));
        p.drawText(QPointF(0, 0), QString(c));
        p.restore();
        // The spread can make a line wider than wrapText measured; the 100 pixels between kRight
        // and the paper's edge take that up.
        x += advance * rng.range(0.97, 1.04);
    }
    // For n characters the result has n + 1 positions, so xs[i + 1] is valid as the end of
    // character i.
    xs.push_back(x);
    return xs;
}

// Same offset as baselineOnRule in layout.cpp, so the sketch sits on the rules like the notes;
// keep the two alike.
double baselineOnRuleRow(double row)
{
    return G::kFirstRule + row * G::kPitch - 9;
}

bool isPunctuation(QChar c)
{
    return c.isPunct() || c.isSpace();
}

// The red pen of the colour pages: a struck word with its correction above, or a wavy underline.
void correct(QPainter& p, const QString& family, const TextRun& run, const std::vector<double>& xs, Rng& rng)
{
    static const char* kFixes[] = { "即是", "當作", "謂也", "應云", "非此", "正作" };
    const int n = int(run.text.size());
    if (n < 8)
        return;
    // Picks two adjacent characters. With n = 8 the start is between 2 and 4, so start + 2 stays
    // inside both the text and xs.
    const int start = rng.between(2, n - 4);
    if (isPunctuation(run.text[start]) || isPunctuation(run.text[start + 1]))
        return;
    const double x0 = xs[start] - 2;
    const double x1 = xs[start + 2] + 2;
    const double y = run.baseline.y();
    p.setBrush(Qt::NoBrush);
    if (rng.chance(0.5)) {
        p.setPen(QPen(redInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wobblyLine({ x0, y - run.pixelSize * 0.35 }, { x1, y - run.pixelSize * 0.38 }, rng));
        handwrite(p, family, QString::fromUtf8(kFixes[rng.between(0, 5)]), { x0 + 4, y - run.pixelSize - 4 }, 19,
            redInk, rng);
    } else {
        p.setPen(QPen(redInk, 1.8, Qt::SolidLine, Qt::RoundCap));
        QPainterPath wave(QPointF(x0, y + 6));
        // Each 8-pixel step bends to the other side, the control point alternating between 9 and 3
        // below the baseline around the level 6.
        for (double x = x0; x < x1; x += 8)
            wave.quadTo(x + 4, y + (int(x - x0) / 8 % 2 ? 3 : 9), x + 8, y + 6);
        p.drawPath(wave);
    }
}

// A red circle in the left margin beside a title the reader marked as important.
void circleMark(QPainter& p, QPointF centre, Rng& rng)
{
    QPainterPath path;
    const int steps = 28;
    // Three steps beyond the full turn, with a radius growing from about 15 to 19, make the ends
    // overlap instead of meeting.
    for (int i = 0; i <= steps + 3; ++i) {
        const double a = 2 * M_PI * i / steps - 0.6;
        const double r = 15 + rng.range(-1.2, 1.2) + i * 0.12;
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * 0.8 * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(redInk, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
}

// The draft sheet's outline of the first fascicles, drawn as brackets the way a 科判 is written.
struct SketchNode {
    const char* label;
    std::vector<SketchNode> children;
};

// Draws a node and everything under it and returns the node's baseline. row is shared by the whole
// recursion and only leaves advance it, so the leaves fill consecutive rules from top to bottom.
double drawSketch(
    QPainter& p, const QString& family, const SketchNode& node, int depth, double& row, QColor ink, Rng& rng)
{
    constexpr double kLeft = 170, kStep = 210, kSize = 26;
    const double x = kLeft + depth * kStep;
    double y;
    if (node.children.empty()) {
        y = baselineOnRuleRow(row);
        row += 1;
    } else {
        std::vector<double> ys;
        for (const SketchNode& child : node.children)
            ys.push_back(drawSketch(p, family, child, depth + 1, row, ink, rng));
        // Centres the node on its children: leaves at 517, 565 and 613 put it at 565. The children
        // must be drawn first to know this.
        y = (ys.front() + ys.back()) / 2;
        const double bar = x + kStep - 24;
        p.setPen(QPen(inkShade(ink, rng), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wobblyLine({ bar, ys.front() - kSize * 0.35 }, { bar, ys.back() - kSize * 0.35 }, rng));
        for (double cy : ys)
            p.drawPath(wobblyLine({ bar, cy - kSize * 0.35 }, { bar + 16, cy - kSize * 0.35 }, rng));
        const QString label = QString::fromUtf8(node.label);
        const double end = x + QFontMetricsF(handFont(family, int(kSize))).horizontalAdvance(label) + 6;
        p.drawPath(wobblyLine({ end, y - kSize * 0.35 }, { bar, y - kSize * 0.35 }, rng));
    }
    handwrite(p, family, QString::fromUtf8(node.label), { x, y }, int(kSize), ink, rng);
    return y;
}

void sketch(QPainter& p, const QString& family, QColor ink, Rng& rng)
{
    const SketchNode tree { "大智度論",
        { { "緣起", { { "論前序", {} }, { "歸敬偈", {} }, { "說經因緣", {} } } },
            { "正釋經文",
                { { "初品", { { "釋經首五事", {} }, { "釋眾成就", {} }, { "釋放光", {} } } },
                    { "六度", { { "檀、尸羅", {} }, { "羼提、毘梨耶", {} }, { "禪、般若", {} } } },
                    { "餘品", { { "三三昧", {} }, { "八念十想", {} } } } } },
            { "流通", {} } } };
    // The twelve leaves fill rows 7 to 18. layOut knows nothing of the sketch, so the notes on
    // this page have to end above row 7.
    double row = 7;
    drawSketch(p, family, tree, 0, row, ink, rng);
}

void dust(QImage& img, Rng& rng)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(90, 90, 90, rng.between(40, 140)));
        p.drawEllipse(
            QPointF(rng.range(0, img.width()), rng.range(0, img.height())), rng.range(0.5, 1.8), rng.range(0.5, 1.8));
    }
}

} // namespace

QImage renderPage(const PageLayout& page, const QString& family)
{
    const PageInfo& info = page.page;
    Rng rng(seedFor(info.image));
    QImage img(G::kWidth, G::kHeight, QImage::Format_RGB32);
    img.setDotsPerMeterX(5906); // 150 dpi
    img.setDotsPerMeterY(5906);
    paper(img, info, rng);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    rules(p, info);

    const QColor ink = info.older ? QColor(50, 44, 40) : blueInk;
    handwrite(p, family, QString::fromUtf8(info.older ? "舊稿　大智度論科判" : "大智度論　讀書筆記"), { G::kLeft, 122 },
        22, ink, rng);
    handwrite(
        p, family, QStringLiteral("－ %1 －").arg(info.number), { G::kWidth - 170, G::kHeight - 52 }, 24, ink, rng);

    for (const TextRun& run : page.runs) {
        const bool red = run.role == TextRun::Margin && info.colour;
        const auto xs = handwrite(p, family, run.text, run.baseline, run.pixelSize, red ? redInk : ink, rng);
        p.setBrush(Qt::NoBrush);
        if (run.role == TextRun::Heading) {
            p.setPen(QPen(inkShade(ink, rng), 2.0, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(
                wobblyLine({ xs.front() - 10, run.baseline.y() + 7 }, { xs.back() + 10, run.baseline.y() + 6 }, rng));
            p.drawPath(
                wobblyLine({ xs.front() - 6, run.baseline.y() + 12 }, { xs.back() + 6, run.baseline.y() + 12 }, rng));
        } else if (run.role == TextRun::Title) {
            p.setPen(QPen(inkShade(ink, rng), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(wobblyLine({ xs.front(), run.baseline.y() + 6 }, { xs.back(), run.baseline.y() + 5 }, rng));
            // Continuation lines of a title start further right, so this comparison lets only the
            // first line get a circle.
            if (info.colour && run.baseline.x() == G::kLeft && rng.chance(0.6))
                circleMark(p, { G::kMarginLine - 36, run.baseline.y() - run.pixelSize * 0.35 }, rng);
        } else if (run.role == TextRun::Body && info.colour && rng.chance(0.45)) {
            correct(p, family, run, xs, rng);
        }
    }
    if (info.older)
        sketch(p, family, ink, rng);
    // An image can have one active painter at a time, and dust opens its own.
    p.end();
    dust(img, rng);
    if (info.colour)
        return img;
    return img.convertToFormat(QImage::Format_Grayscale8);
}

namespace {

// An 8-bit palette BMP: a third of the size of a 24-bit one and still what a scanner writes.
QImage paletteGrey(const QImage& grey)
{
    QImage out(grey.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb(i, i, i));
    // Entry i is grey level i, so the grey bytes serve unchanged as palette indexes.
    out.setColorTable(table);
    // Row by row, since scan lines may be padded; both formats hold one byte per pixel.
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), out.scanLine(y));
    out.setDotsPerMeterX(grey.dotsPerMeterX());
    out.setDotsPerMeterY(grey.dotsPerMeterY());
    return out;
}

} // namespace

// Searches a square of 29 by 29 pixels, skipping what lies outside the image. The limit of 140
// separates ink from ruling: red ink at its lightest comes to about 113, while the colours of the
// ruled and margin lines come to 162 or more.
bool inkNear(const QImage& img, QPoint spot)
{
    constexpr int kReach = 14;
    for (int y = spot.y() - kReach; y <= spot.y() + kReach; ++y)
        for (int x = spot.x() - kReach; x <= spot.x() + kReach; ++x)
            if (img.valid(x, y) && qGray(img.pixel(x, y)) < 140)
                return true;
    return false;
}

std::map<QString, QImage> writePages(const std::vector<PageLayout>& pages, const QString& family, const QDir& out)
{
    std::map<QString, QImage> images;
    for (const PageLayout& page : pages) {
        const QString name = page.page.image;
        const QString folder = QStringLiteral("img/") + name.left(1);
        if (!out.mkpath(folder))
            throw std::runtime_error("cannot create " + out.filePath(folder).toStdString());
        QImage img = renderPage(page, family);
        const QString path = out.filePath(folder + "/" + name);
        const bool bmp = name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
        QImageWriter writer(path, bmp ? "bmp" : "jpeg");
        if (!bmp)
            writer.setQuality(85);
        const QImage& toWrite = bmp && img.format() == QImage::Format_Grayscale8 ? paletteGrey(img) : img;
        if (!writer.write(toWrite))
            throw std::runtime_error("cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
        // Keeps the image as rendered, before JPEG loss or palette conversion. Moving it is
        // possible only now, after the last use of img.
        images.emplace(name, std::move(img));
    }
    return images;
}

} // namespace demo
