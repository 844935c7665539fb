// SPDX-License-Identifier: GPL-3.0-or-later
// How a page is offered and drawn: the ways in under a missing or damaged topic, the zoom of text
// sized in pixels and points and of pictures, and the dark page.
#include "help/helpwindow.h"
#include "helpcore/chmarchive.h"
#include "helpfixture.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include <cmath>

using namespace vorundel;

namespace {

struct Link {
    QString caption;
    QString href;
    bool operator==(const Link&) const = default;
};

// Found by gtest through argument lookup, so a failed comparison of link lists shows captions and
// targets.
std::ostream& operator<<(std::ostream& os, const Link& l)
{
    return os << l.caption.toStdString() << " -> " << l.href.toStdString();
}

// Walks the blocks in document order and gives one entry per fragment, not per anchor: a link
// whose text changes format midway would come out as two entries.
QList<Link> links(const QTextDocument* doc)
{
    QList<Link> found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                found.append({ it.fragment().text(), it.fragment().charFormat().anchorHref() });
    return found;
}

class HelpPage : public HelpWindowFixture { };

// Each row that has a message opens its topic in a new window, compares the message and the exact
// list of links, then follows the links one by one.
TEST_F(HelpPage, AMissingOrDamagedTopicOffersTheWaysIn)
{
    const Link start { QStringLiteral("Start page"), QStringLiteral("chm:/T250057a.htm") };
    const Link contents { QStringLiteral("Contents"), QStringLiteral("help-pane:contents") };
    // The fragment is part of the caption and of the target, so this way leads to the place in the
    // page and not just to its top.
    const Link last { QStringLiteral("The last topic read: long.htm#end"), QStringLiteral("chm:/long.htm#end") };
    const struct {
        const char* what;
        QString file;
        QStringList readFirst; // topics read before, in that file
        QString topic;
        QString message;
        QList<Link> ways;
    } cases[] = {
        { "nothing read before", book.chm, {}, QStringLiteral("T250999a.htm"),
            QStringLiteral("Topic \"T250999a.htm\" is not in \"%1\".").arg(book.chm), { start, contents } },
        { "a topic read before", book.chm, { QStringLiteral("long.htm#end") }, QStringLiteral("T250999a.htm"),
            QStringLiteral("Topic \"T250999a.htm\" is not in \"%1\".").arg(book.chm), { start, contents, last } },
        { "the start page is the one missing", book.chm, { QStringLiteral("long.htm#end") },
            QStringLiteral("T250057a.htm#x"), {}, {} },
        // Its #SYSTEM, contents and topics are all cut off: there is nothing to offer.
        { "a file with nothing readable", book.truncatedChm, {}, QStringLiteral("long.htm"),
            QStringLiteral("Topic \"long.htm\" cannot be read: \"%1\" is damaged there.").arg(book.truncatedChm), {} },
    };
    window->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message.isEmpty())
            continue; // the start page shows: nothing is missing (checked by the row above it)
        // The assignment destroys the old window and its browser with it, so the browser pointer
        // must be fetched again before anything uses it.
        window = std::make_unique<HelpWindow>(); // a new window: nothing read in this run yet
        browser = window->browser();
        for (const QString& t : c.readFirst)
            window->showTopic(c.file, t);
        window->showTopic(c.file, c.topic);
        EXPECT_EQ(message(), c.message);
        // Order counts as well as content. The assertion is fatal because the loop below follows
        // the expected links, which would mean little if the page offered others.
        ASSERT_EQ(links(browser->document()), c.ways);
        // Each way leads where it says, and Back returns to the message.
        for (const Link& way : c.ways) {
            SCOPED_TRACE(way.caption.toStdString());
            // Hides the panes first, so that the tabs seen after the contents link can only have
            // been opened by that link.
            child<QAbstractButton>("helpShowContents")->setChecked(false);
            emit browser->anchorClicked(QUrl(way.href));
            if (way.href.startsWith(QLatin1String("chm:"))) {
                EXPECT_EQ(topic(), way.href);
                // The message page has its own place in the history, so one step back from the
                // topic shows it again. The contents link opens a pane and leaves the page, so
                // that branch needs no Back.
                browser->backward();
                EXPECT_EQ(message(), c.message);
            } else {
                EXPECT_TRUE(child<QTabWidget>("helpTabs")->isVisible());
                EXPECT_EQ(
                    child<QTabWidget>("helpTabs")->currentWidget()->objectName(), QStringLiteral("helpContentsPane"));
            }
        }
    }
}

// One byte of a real file's directory changed makes chmlib crash on some topics: the window gives
// the message with the ways in, and the rest of the file still reads.
TEST_F(HelpPage, ATopicThatEndsTheChmHelperGivesTheMessageAndTheWaysIn)
{
    QFile original(QStringLiteral(VORUNDEL_CORPUS_DIR "/chm/xtreme3d-help-ru.chm"));
    if (!original.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no xtreme3d-help-ru.chm in the CHM corpus";
    QByteArray bytes = original.readAll();
    // Makes sure this is the file the offset was chosen for: with other contents the change would
    // hit an unrelated byte, and the test would fail later for reasons hard to see.
    ASSERT_EQ(bytes[4759], '\x02');
    bytes[4759] = '\x42';
    QTemporaryDir dir;
    const QString chm = dir.filePath(QStringLiteral("help-ru.chm"));
    ASSERT_TRUE(helpbook::writeFile(chm, bytes));
    QString damaged;
    {
        // The block limits the archive's life, so it is gone before the window opens the same
        // file. The search takes the first listed path that cannot be read, leaving out names that
        // begin with "/#" or "/$", which CHM files use for their internal objects.
        const ChmArchive archive(chm);
        for (const QString& path : archive.paths())
            if (!path.startsWith(QLatin1String("/#")) && !path.startsWith(QLatin1String("/$")) && !archive.read(path)) {
                damaged = path;
                break;
            }
    }
    ASSERT_FALSE(damaged.isEmpty()) << "the byte changed damages no topic";
    window->show();
    // A good topic is read first: it shows that the file opens in spite of the changed byte, and
    // it gives the message below a last topic to offer.
    window->showTopic(chm, QStringLiteral("xtreme3d.html"));
    ASSERT_TRUE(text().contains(QStringLiteral("Xtreme3D"))) << text();
    window->showTopic(chm, damaged);
    // Archive paths begin with a slash and the message shows them without it, hence mid(1):
    // "/a.htm" is named as "a.htm".
    EXPECT_EQ(
        message(), QStringLiteral("Topic \"%1\" cannot be read: \"%2\" is damaged there.").arg(damaged.mid(1), chm));
    // Here the start page and the last topic read are the same page, and both links are still
    // expected.
    const QList<Link> ways { { QStringLiteral("Start page"), QStringLiteral("chm:/xtreme3d.html") },
        { QStringLiteral("Contents"), QStringLiteral("help-pane:contents") },
        { QStringLiteral("The last topic read: xtreme3d.html"), QStringLiteral("chm:/xtreme3d.html") } };
    EXPECT_EQ(links(browser->document()), ways);
    emit browser->anchorClicked(QUrl(ways[0].href));
    EXPECT_TRUE(text().contains(QStringLiteral("Xtreme3D"))) << "the helper started again reads the rest";
}

// A topic whose style fixes its sizes in pixels and points, beside plain text and a picture.
struct SizesBook {
    // Owns the folder with the sources and the compiled file; the file at chm lasts as long as
    // this object does.
    QTemporaryDir dir;
    QString chm;
    QString error;
    // A constructor cannot use gtest's fatal assertions, so the result of the compilation is kept
    // in error, and the tests check that it is empty before they use chm.
    SizesBook()
    {
        const QString src = dir.filePath(QStringLiteral("src"));
        // The default topic named here is what the tests get when they open the file with an empty
        // topic name.
        helpbook::writeFile(src + "/sizes.hhp",
            "[OPTIONS]\r\nCompiled file=x.chm\r\nDefault topic=sizes.htm\r\nTitle=Sizes\r\n\r\n[FILES]\r\n"
            "sizes.htm\r\nbox.png\r\n");
        helpbook::writeFile(src + "/sizes.htm",
            "<html><head><style>.px { font-size: 18px } .pt { font-size: 14pt }</style></head><body>"
            "<p>plain text</p><p class=\"px\">pixel text</p><p class=\"pt\">point text</p>"
            "<p style=\"color: #000080; background-color: #ffffcc\">coloured text</p>"
            "<p><img src=\"box.png\"></p></body></html>");
        // The height of 40 is what the zoom test measures, and the pure red is what the dark page
        // test counts.
        QImage box(60, 40, QImage::Format_RGB32);
        box.fill(Qt::red);
        box.save(src + "/box.png", "PNG");
        chm = dir.filePath(QStringLiteral("sizes.chm"));
        error = helpbook::compile(src, chm);
    }
};

// Compiled at the first call and shared by the tests that follow in the same process; the folder
// is removed when the program ends.
const SizesBook& sizesBook()
{
    static const SizesBook book;
    return book;
}

// The height the page's layout gives the paragraph holding text.
double heightOf(const QTextDocument* doc, const QString& text)
{
    // The first block that contains the text decides, so the text looked for must be unique on the
    // page. Without a match the result is -1, which no laid out block can have.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return doc->documentLayout()->blockBoundingRect(b).height();
    return -1;
}

TEST_F(HelpPage, ZoomScalesTextInPixelsAndPointsAndPicturesAsPlainText)
{
    const SizesBook& sizes = sizesBook();
    ASSERT_TRUE(sizes.error.isEmpty()) << sizes.error;
    window->show();
    window->showTopic(sizes.chm, {});
    // A picture has no text of its own: in the document it is one object replacement character,
    // and that is how heightOf finds its block.
    const QString kinds[] = { QStringLiteral("plain text"), QStringLiteral("pixel text"), QStringLiteral("point text"),
        QString(QChar::ObjectReplacementCharacter) };
    QHash<QString, double> atDefault;
    for (const QString& kind : kinds)
        atDefault[kind] = heightOf(browser->document(), kind);
    // The block is a text line around the picture and may be a little higher than the 40 pixels of
    // the image, hence the tolerance.
    EXPECT_NEAR(atDefault[kinds[3]], 40, 6) << "the picture at its own size at 100 %";
    // The levels are absolute and follow each other without a reset, so 8 after 4 must give the
    // scale of 8 alone, and -3 must shrink from the original size.
    for (const int steps : { 4, 8, -3 }) {
        SCOPED_TRACE(steps);
        browser->setZoom(steps);
        const double scale = browser->zoomScale();
        // At a scale of 1 the tolerance below would be zero and the comparison would say nothing
        // about zooming.
        ASSERT_NE(scale, 1.0);
        for (const QString& kind : kinds) {
            SCOPED_TRACE(kind.toStdString());
            const double ratio = heightOf(browser->document(), kind) / atDefault[kind];
            // The tolerance is 35 % of the change itself. At a scale of 1.5 it accepts ratios from
            // 1.325 to 1.675, so a kind of text that did not grow, with a ratio of 1, fails at any
            // zoom.
            EXPECT_NEAR(ratio, scale, std::abs(scale - 1) * 0.35) << "grows (or shrinks) with the zoom";
        }
    }
    browser->setZoom(0);
    // Compared exactly: going through the other levels must leave no rounding behind.
    for (const QString& kind : kinds)
        EXPECT_EQ(heightOf(browser->document(), kind), atDefault[kind]) << "back as the page came";
    // A page opened while zoomed is zoomed as well.
    browser->setZoom(6);
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    // The page in between makes this a fresh load with the zoom already set, not a change of zoom
    // on an open page.
    window->showTopic(sizes.chm, QStringLiteral("sizes.htm"));
    EXPECT_GT(heightOf(browser->document(), kinds[1]), atDefault[kinds[1]] * 1.3);
}

// Reads the first fragment of the first block containing the text; if there is none, the colour
// returned is invalid and equals none of the expected ones.
QColor foregroundOf(const QTextDocument* doc, const QString& text)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b.begin().fragment().charFormat().foreground().color();
    return {};
}

TEST_F(HelpPage, ADarkPageInvertsThePagesColoursKeepsPicturesAndIsRemembered)
{
    const SizesBook& sizes = sizesBook();
    ASSERT_TRUE(sizes.error.isEmpty()) << sizes.error;
    window->resize(500, 400);
    window->show();
    window->activateWindow();
    // The key clicks below work through a shortcut, and Qt delivers shortcuts only to an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->showTopic(sizes.chm, {});
    auto* dark = window->findChild<QAction*>(QStringLiteral("helpDarkPage"));
    ASSERT_TRUE(dark);
    const auto shot = [&] { return browser->viewport()->grab().toImage(); };
    // Counts exact matches only. An inverted picture would turn red into cyan and bring the count
    // to zero.
    const auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    };
    const QImage light = shot();
    EXPECT_EQ(foregroundOf(browser->document(), QStringLiteral("coloured")), QColor(0x00, 0x00, 0x80));
    // The pixel lies near the bottom right corner, away from the text, so it shows the background.
    // Grey runs from 0 to 255: above 200 is taken as light and below 60 as dark.
    EXPECT_GT(qGray(light.pixel(light.width() - 2, light.height() - 2)), 200) << "a light page";

    QTest::keyClick(browser, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(dark->isChecked());
    const QImage night = shot();
    EXPECT_LT(qGray(night.pixel(night.width() - 2, night.height() - 2)), 60) << "a dark page";
    // Each channel is subtracted from 255: 00 00 80 becomes FF FF 7F.
    EXPECT_EQ(foregroundOf(browser->document(), QStringLiteral("coloured")), QColor(0xFF, 0xFF, 0x7F));
    EXPECT_EQ(redPixels(night), redPixels(light)) << "the picture as it is";
    // Without this the equality above would also hold if neither image showed the picture.
    EXPECT_GT(redPixels(night), 0);

    window->showTopic(book.chm, QStringLiteral("T250057a.htm")); // another page, dark too
    const QImage other = shot();
    EXPECT_LT(qGray(other.pixel(other.width() - 2, other.height() - 2)), 60);

    window->close(); // the state is saved
    window = std::make_unique<HelpWindow>();
    browser = window->browser();
    // The action and the browser each have a state of their own, and the remembered setting must
    // reach both.
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("helpDarkPage"))->isChecked());
    EXPECT_TRUE(browser->isDark());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->showTopic(sizes.chm, {});
    QTest::keyClick(browser, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(browser->isDark());
    // This page was opened dark, so its own colour has to come back although the new window has
    // never shown it light.
    EXPECT_EQ(foregroundOf(browser->document(), QStringLiteral("coloured")), QColor(0x00, 0x00, 0x80));
}

} // namespace
