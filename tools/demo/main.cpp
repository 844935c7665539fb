// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-demo: generates the demo collection (index, page images, PDFs, read-me, CHM sources).
#include "chm.h"
#include "content.h"
#include "layout.h"
#include "outline.h"
#include "pages.h"
#include "pdf.h"
#include "readme.h"
#include "textfile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

namespace {

// Generates the whole collection in one run and tests the result as it goes. The entries are laid
// out first, because layOut stores the spots that the checks and the index file need; then the
// pages are rendered, and the returned images serve both the ink test and the page PDFs. The
// read-me and the CHM sources come last. A failure throws, and main reports it and returns 1;
// missing options return 2.
const char* const markerText = "zemorin100.txt\r\n"
                               "\r\n"
                               "Settings marker of the Vorundel reader. While this file lies in the collection\r\n"
                               "folder and is writable, the reader keeps its settings in zemorin100.ini beside it;\r\n"
                               "make it read-only (or remove it) to keep the settings in the user's folder instead.\r\n"
                               "\r\n"
                               "設定位置標記檔：本檔存在且可寫入時，設定存於同一資料夾的 zemorin100.ini。\r\n";

// Needs the spots, so it runs after layOut and before the first file is written. It throws at the
// first bad entry.
void check(const demo::Collection& c)
{
    for (const demo::Entry& e : c.entries) {
        // "=" would end the display text early when the reader splits the line.
        if (e.title.contains(QChar('=')))
            throw std::runtime_error("title holds '=': " + e.title.toStdString());
        if (!e.heading && !c.page(e.image))
            throw std::runtime_error("note on unknown page: " + e.title.toStdString());
        // An unplaced spot is still (0, 0), which the layout cannot produce: a placed one has x
        // 144, or 702 in the margin.
        if (!e.heading && e.hasSpot && (e.spot.x() == 0 || e.spot.y() == 0))
            throw std::runtime_error("note not placed on its page: " + e.title.toStdString());
    }
}

// Whole folders we own are rebuilt; the settings file the reader wrote beside them is kept.
void clearGenerated(const QDir& out)
{
    // Files directly in the collection folder are left alone here.
    for (const char* sub : { "img", "pdf" }) {
        QDir d(out.filePath(QString::fromLatin1(sub)));
        if (d.exists() && !d.removeRecursively())
            throw std::runtime_error("cannot clear " + d.path().toStdString());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be listed, measured or painted.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Generates the Vorundel demo collection."));
    parser.addHelpOption();
    const QCommandLineOption outOpt(
        QStringLiteral("out"), QStringLiteral("Collection folder to fill."), QStringLiteral("dir"));
    const QCommandLineOption chmOpt(
        QStringLiteral("chm-work"), QStringLiteral("Folder for the CHM sources."), QStringLiteral("dir"));
    const QCommandLineOption tplOpt(QStringLiteral("templates"),
        QStringLiteral("Folder holding readme.html.in and T25n1509.hhp.in."), QStringLiteral("dir"));
    parser.addOptions({ outOpt, chmOpt, tplOpt });
    // Ends the program itself on --help or an unknown option.
    parser.process(app);
    if (!parser.isSet(outOpt) || !parser.isSet(chmOpt) || !parser.isSet(tplOpt)) {
        std::fprintf(stderr, "vorundel-demo: --out, --chm-work and --templates are required\n");
        return 2;
    }

    try {
        const QDir out(parser.value(outOpt));
        const QDir templates(parser.value(tplOpt));
        if (!QDir().mkpath(out.absolutePath()))
            throw std::runtime_error("cannot create " + out.path().toStdString());
        clearGenerated(out);

        demo::Collection c = demo::demoCollection();
        const QString family = demo::handFontFamily();
        const auto layouts = demo::layOut(c, family);
        check(c);

        demo::writeBytes(out.filePath(QStringLiteral("data.txt")), demo::indexFileBytes(c));
        demo::writeBytes(out.filePath(QStringLiteral("zemorin100.txt")), QByteArray(markerText));
        const auto images = demo::writePages(layouts, family, out);
        // Headings have no spot, and at() cannot miss because check() has tied every note to a
        // known page. The test uses the rendered image in memory, not the saved file.
        for (const demo::Entry& e : c.entries)
            if (!e.heading && e.hasSpot && !demo::inkNear(images.at(e.image), e.spot))
                throw std::runtime_error("spot of \"" + e.title.toStdString() + "\" misses its text");
        // Made afresh, since clearGenerated has removed it.
        if (!out.mkpath(QStringLiteral("pdf")))
            throw std::runtime_error("cannot create " + out.filePath(QStringLiteral("pdf")).toStdString());
        demo::writeVolumes(c, family, out);
        demo::writePagePdfs(images, out);
        demo::writeTextFile(out.filePath(QStringLiteral("readme.html")),
            demo::readmeHtml(demo::readTextFile(templates.filePath(QStringLiteral("readme.html.in"))), c));

        QDir work(parser.value(chmOpt));
        // Removes the whole folder given as --chm-work, so that folder must hold nothing worth
        // keeping.
        if (work.exists() && !work.removeRecursively())
            throw std::runtime_error("cannot clear " + work.path().toStdString());
        demo::writeChmSources(c, work, templates.filePath(QStringLiteral("T25n1509.hhp.in")));

        std::printf("vorundel-demo: %d notes on %d pages, font %s, in %s\n", c.noteCount(), int(c.pages.size()),
            qPrintable(family), qPrintable(out.absolutePath()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorundel-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
