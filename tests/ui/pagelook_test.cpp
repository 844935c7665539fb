// SPDX-License-Identifier: GPL-3.0-or-later
// The page at another zoom, turned or inverted, chosen by the window's keys: what is shown, the
// scroll rule in the picture as shown, editor clicks stored in the page image's own pixels, and
// the look remembered for the user.
#include "readerfixture.h"

#include "settings/collectionfolder.h"
#include "ui/frame1.h"
#include "ui/pagedecoder.h"
#include "ui/viewactions.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

using namespace vorundel::test;
using vorundel::ZoomMode;

namespace {

// p1.jpg is 2000 × 3000, white but for a black block at the top left corner.
const QStringList kIndex = {
    QStringLiteral("Spot=p1.jpg|1000|1500|"), // 0
    QStringLiteral("[Right=p1.jpg|1000|1500|"), // 1
    QStringLiteral("Next=p1.jpg"), // 2
};

// The page is much larger than the 900 × 700 window, so at natural size there is room to scroll
// both ways.
class PageLookTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        collection.writeIndex(kIndex);
        // The black block is 200 pixels square and touches one corner only, so its place shows how
        // the page is turned. JPEG may shift the values slightly, which is why the tests compare
        // lightness with limits and not with exact colours.
        QImage page(2000, 3000, QImage::Format_RGB32);
        page.fill(Qt::white);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                page.setPixel(x, y, qRgb(0, 0, 0));
        QDir().mkpath(collection.file(QStringLiteral("img/p")));
        ASSERT_TRUE(page.save(collection.file(QStringLiteral("img/p/p1.jpg")), "JPG", 95));
    }
    // The window must be active for its key shortcuts to work. The size is fixed and the events
    // processed before a test reads the view's measures.
    void openWindow()
    {
        open();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->resize(900, 700);
        QCoreApplication::processEvents();
    }
    // The keys as the user types them, with the focus on the tree.
    void press(const QKeySequence& keys)
    {
        control<QTreeView>(*form, "tv")->setFocus();
        // Only the first combination of a sequence is sent, so each key given here must be a
        // single chord.
        const QKeyCombination k = keys[0];
        QTest::keyClick(control<QTreeView>(*form, "tv"), k.key(), k.keyboardModifiers());
        EXPECT_TRUE(waitForPicture(*form)) << "the page was not made anew";
    }
    // The whole frame, scroll bars included, which is what the spot rule is checked against; the
    // viewport inside it can be smaller.
    QSize viewSize() const { return control<TFrame1>(*form, "Frame11")->size(); }
    QSize shown() const { return control<TFrame1>(*form, "Frame11")->Image1->size(); }
};

} // namespace

// Each case starts from the default look, presses its keys and then clicks a node, so the scroll
// position checked is the one worked out for the new look.
TEST_F(PageLookTest, ZoomKeysSetTheScaleShownAndTheSpotRuleHoldsInIt)
{
    openWindow();
    struct Case {
        const char* name;
        std::vector<QKeySequence> keys; // from natural size, unturned
        std::function<QSize(QSize view)> size; // of the page as shown
        // For a page turned right, (x, y) goes to (2999 - y, x): (1000, 1500) lands on (1499,
        // 1000). Two turns left give (1999 - x, 2999 - y), which is (999, 1499).
        std::function<QPoint(QSize shown)> spot; // (1000, 1500) in the picture as shown
    };
    // These wrap a constant as a function for the cases that do not depend on the view.
    const auto fixed = [](QSize s) { return [s](QSize) { return s; }; };
    const auto at = [](QPoint p) { return [p](QSize) { return p; }; };
    const QKeySequence plus(Qt::CTRL | Qt::Key_Plus), minus(Qt::CTRL | Qt::Key_Minus);
    const QKeySequence right(Qt::CTRL | Qt::Key_Right), left(Qt::CTRL | Qt::Key_Left);
    const Case cases[] = {
        { "natural size", {}, fixed({ 2000, 3000 }), at({ 1000, 1500 }) },
        { "two steps down: 75 %", { minus, minus }, fixed({ 1500, 2250 }), at({ 750, 1125 }) },
        { "one step up: 110 %", { plus }, fixed({ 2200, 3300 }), at({ 1100, 1650 }) },
        { "the smallest step holds", std::vector<QKeySequence>(20, minus), fixed({ 500, 750 }), at({ 250, 375 }) },
        { "turned right", { right }, fixed({ 3000, 2000 }), at({ 1499, 1000 }) },
        { "turned left twice", { left, left }, fixed({ 2000, 3000 }), at({ 999, 1499 }) },
        { "fit width: as wide as the view beside its bar", { QKeySequence(Qt::CTRL | Qt::Key_9) },
            [this](QSize) {
                // Read when the case is checked, after the keys, so the width already leaves out
                // the vertical bar. A viewport 880 wide gives a page of 880 × 1320.
                const int w = control<TFrame1>(*form, "Frame11")->viewport()->width();
                return QSize(w, int(std::lround(3000.0 * w / 2000)));
            },
            [](QSize s) { return QPoint(s.width() / 2, s.height() / 2); } },
        { "fit page: all of it in the view", { QKeySequence(Qt::CTRL | Qt::Key_8) },
            [this](QSize) {
                // The height inside the frame's border: 690 gives a page of 460 × 690.
                const int h = control<TFrame1>(*form, "Frame11")->contentsRect().height();
                return QSize(int(std::lround(2000.0 * h / 3000)), h);
            },
            [](QSize s) { return QPoint(s.width() / 2, s.height() / 2); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The look carries over from case to case, so it is reset before the next keys.
        control<TFrame1>(*form, "Frame11")->setLook({});
        for (const QKeySequence& k : c.keys)
            press(k);
        clickNode(0);
        const QSize expected = c.size(viewSize());
        EXPECT_LE(std::abs(shown().width() - expected.width()), 1) << shown().width();
        EXPECT_LE(std::abs(shown().height() - expected.height()), 1) << shown().height();
        // Drawn from a copy made for this zoom below natural size, from natural size above.
        const int naturalWidth = control<TFrame1>(*form, "Frame11")->look().quarterTurns % 2 ? 3000 : 2000;
        // At 75 % the picture is 1500 wide, like the page shown; at 110 % the page is 2200 wide
        // but the picture stays at 2000 and is enlarged when drawn.
        EXPECT_EQ(
            control<TFrame1>(*form, "Frame11")->Image1->picture().width(), std::min(shown().width(), naturalWidth));
        const QPoint spot = c.spot(shown());
        const int w = viewSize().width(), h = viewSize().height();
        // The spot goes to the middle of the view's width and a quarter down its height, as far as
        // the bars allow. In a view of 600 × 600 at natural size that is 1000 - 300 = 700 across
        // and 1500 - 150 = 1350 down. Where the page fits, the bar's maximum is 0 and so is the
        // result.
        EXPECT_NEAR(hScroll(), std::clamp(spot.x() - w / 2, 0, hMax()), 1);
        EXPECT_NEAR(vScroll(), std::clamp(spot.y() - h / 4, 0, vMax()), 1);
        clickNode(1); // "[" goes to the top right of the page as shown
        EXPECT_EQ(hScroll(), hMax());
        EXPECT_EQ(vScroll(), 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Goes the opposite way to the zoom test: from a point on the page as shown back to the pixel of
// the unturned, unscaled image.
TEST_F(PageLookTest, AnEditorClickIsStoredInThePageImagesOwnPixels)
{
    collection.writeSettings(QStringLiteral("[system]\r\nadmin=1\r\n"));
    openWindow();
    struct Case {
        const char* name;
        vorundel::PageLook look;
        QPoint click; // on Image1
        QString record;
    };
    // At 50 %, the click at 300 covers image columns 600 and 601, and 300.5 × 2 gives 601. Turned
    // right, x comes from the click's y, and y is 2999 - 100 = 2899; at 50 % as well, y is 3000 -
    // 100.5 × 2 = 2799 and x is 200.5 × 2 = 401. Upside down, (1, 1) is 1999 - 1 and 2999 - 1;
    // inverting moves nothing.
    const Case cases[] = {
        { "natural size", {}, { 350, 1200 }, QStringLiteral("p1.jpg|350|1200|") },
        { "50 %: the middle of the two pixels clicked", { ZoomMode::percent, 50 }, { 300, 400 },
            QStringLiteral("p1.jpg|601|801|") },
        { "turned right", { ZoomMode::natural, 100, 1 }, { 100, 200 }, QStringLiteral("p1.jpg|200|2899|") },
        { "turned right at 50 %", { ZoomMode::percent, 50, 1 }, { 100, 200 }, QStringLiteral("p1.jpg|401|2799|") },
        { "upside down, inverted", { ZoomMode::natural, 100, 2, true }, { 1, 1 }, QStringLiteral("p1.jpg|1998|2998|") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control<TFrame1>(*form, "Frame11")->setLook(c.look);
        // Needed in each case, because the stored click moves the selection on to node 1. Record 0
        // is overwritten every time.
        clickNode(0);
        ASSERT_TRUE(waitForPicture(*form));
        clickPage(c.click.x(), c.click.y());
        EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[0])), c.record);
        EXPECT_EQ(form->selectedNode(), 1);
    }
}

TEST_F(PageLookTest, InvertAndTurnChangeThePixelsShown)
{
    openWindow();
    clickNode(0);
    // Reads what the widget paints, in Image1's own coordinates; lightness runs from 0 for black
    // to 255 for white.
    auto pixelAt = [this](QPoint p) {
        return QColor(control<TFrame1>(*form, "Frame11")->Image1->grab().toImage().pixel(p)).lightness();
    };
    control<TFrame1>(*form, "Frame11")->scrollTo(0, 0);
    EXPECT_LT(pixelAt({ 10, 10 }), 40) << "the black corner";
    press(QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_TRUE(control<QAction>(*form, "invertPage")->isChecked());
    // Checks the stored picture as well as the painted widget, so the inversion is known to be in
    // the pixels themselves.
    EXPECT_GT(QColor(control<TFrame1>(*form, "Frame11")->Image1->picture().pixel(10, 10)).lightness(), 215)
        << "the copy is inverted";
    control<TFrame1>(*form, "Frame11")->scrollTo(0, 0);
    EXPECT_GT(pixelAt({ 10, 10 }), 215);
    EXPECT_LT(pixelAt({ 500, 500 }), 40);
    press(QKeySequence(Qt::CTRL | Qt::Key_I));
    press(QKeySequence(Qt::CTRL | Qt::Key_Right));
    // Turned right, the black corner is at the top right.
    EXPECT_EQ(shown(), QSize(3000, 2000));
    control<TFrame1>(*form, "Frame11")
        ->scrollTo(control<TFrame1>(*form, "Frame11")->horizontalScrollBar()->maximum(), 0);
    // After the turn the block covers x from 2800 to 2999 and y from 0 to 199, so this point lies
    // in it and (10, 10) no longer does.
    EXPECT_LT(pixelAt({ 2990, 10 }), 40);
    EXPECT_GT(pixelAt({ 10, 10 }), 215);
}

TEST_F(PageLookTest, CtrlWheelZoomsAroundThePointUnderIt)
{
    openWindow();
    clickNode(0);
    QWidget* view = control<TFrame1>(*form, "Frame11")->viewport();
    const QPointF under(100, 50);
    // Image1 is larger than the viewport and moves under it, so the scroll offsets are added to
    // get from the viewport's point to Image1's.
    const QPoint imageBefore
        = control<TFrame1>(*form, "Frame11")->Image1->imagePixelAt(under + QPointF(hScroll(), vScroll()));
    // Sent straight to the viewport; a delta of 120 is one notch of an ordinary wheel.
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(under, view->mapToGlobal(under), {}, { 0, delta }, Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &e);
        EXPECT_TRUE(waitForPicture(*form));
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().percent, 110);
    const QPoint imageAfter
        = control<TFrame1>(*form, "Frame11")->Image1->imagePixelAt(under + QPointF(hScroll(), vScroll()));
    // Scroll positions are whole pixels, so the point may shift by a rounding step in each
    // direction.
    EXPECT_LE((imageAfter - imageBefore).manhattanLength(), 2) << "the point under the wheel stays";
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    // One notch up and two down: 100 to 110, back to 100, then 90.
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().percent, 90);
    // Taken after the last zoom, which may scroll too, so the plain wheel alone accounts for the
    // difference.
    const int v = vScroll();
    wheel(-120, Qt::NoModifier); // without Ctrl it scrolls
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().percent, 90);
    EXPECT_GT(vScroll(), v);
}

TEST_F(PageLookTest, TheSearchBoxKeepsItsEditingKeys)
{
    openWindow();
    clickNode(0);
    control<QLineEdit>(*form, "TntEdit1")->setFocus();
    control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("one two"));
    // Position 7 is the end of the text; one word back is 4, the start of "two".
    control<QLineEdit>(*form, "TntEdit1")->setCursorPosition(7);
    // The same keys turn the page when the tree has the focus, so the edit box has to get them
    // before the window's shortcut does.
    QTest::keyClick(control<QLineEdit>(*form, "TntEdit1"), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(*form, "TntEdit1")->cursorPosition(), 4) << "Ctrl+Left moves a word back";
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().quarterTurns, 0) << "and does not turn the page";
}

TEST_F(PageLookTest, TheLookIsRememberedForTheUserNotInTheCollection)
{
    openWindow();
    clickNode(0);
    press(QKeySequence(Qt::CTRL | Qt::Key_9));
    press(QKeySequence(Qt::CTRL | Qt::Key_Right));
    press(QKeySequence(Qt::CTRL | Qt::Key_I));
    const QString settingsBefore = collection.settingsText();
    // The user's file is read only after the window has closed and had its chance to write the
    // look.
    close();
    EXPECT_EQ(collection.settingsText().contains(QLatin1String("zoom")), false);
    QFile conf(vorundel::readerConfigPath());
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(conf.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("zoom=width"))) << text.toStdString();

    // A new window with no keys pressed: whatever look it has was read back from the user's file.
    openWindow();
    const vorundel::PageLook look = control<TFrame1>(*form, "Frame11")->look();
    EXPECT_EQ(look.mode, ZoomMode::fitWidth);
    EXPECT_EQ(look.quarterTurns, 1);
    EXPECT_TRUE(look.inverted);
    EXPECT_TRUE(control<QAction>(*form, "invertPage")->isChecked());

    // A second window on the same collection is read-only and leaves the user's choice alone.
    auto second = std::make_unique<TForm1>(collection.path());
    // The second window is changed and destroyed while the first is still open; the mode is then
    // read from a third, opened after both are gone.
    control<TFrame1>(*second, "Frame11")->setZoomMode(ZoomMode::fitPage);
    second.reset();
    close();
    openWindow();
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().mode, ZoomMode::fitWidth);
}

namespace {

// Run by the ui.double_scale test with QT_SCALE_FACTOR=2; skipped at a scale of one.
class DoubleScaleTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // Comes before the page is made, so nothing is prepared at another scale; a skip in SetUp
        // also keeps the test body from running.
        if (qApp->devicePixelRatio() != 2)
            GTEST_SKIP() << "run with QT_SCALE_FACTOR=2 (ui.double_scale)";
        // One-pixel stripes in both directions: any scaling on the way to the screen blurs them.
        QImage page(400, 600, QImage::Format_RGB32);
        // Columns alternate, and every three rows the pattern shifts by one: in rows 0 to 2 the
        // even columns are black, in rows 3 to 5 the odd ones.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                page.setPixel(x, y, (x + y / 3) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QDir().mkpath(collection.file(QStringLiteral("img/s")));
        // BMP keeps every pixel exactly, so the painted page can be compared with stripes for
        // equality.
        ASSERT_TRUE(page.save(collection.file(QStringLiteral("img/s/s1.bmp")), "BMP"));
        stripes = page;
        collection.writeIndex({ QStringLiteral("Stripes=s1.bmp|300|500|"), QStringLiteral("Next=s1.bmp") });
        collection.writeSettings(QStringLiteral("[system]\r\nadmin=1\r\n"));
    }
    QImage stripes;
};

} // namespace

TEST_F(DoubleScaleTest, AtNaturalSizeOneImagePixelIsOneDevicePixel)
{
    open();
    clickNode(0);
    // 400 × 600 image pixels at two device pixels to each logical one.
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->Image1->size(), QSize(200, 300)) << "logical pixels";
    // The page alone, without what the window draws over it (the editor's cross-hair).
    QImage painted(400, 600, QImage::Format_RGB32);
    // With this ratio the 400 × 600 image stands for 200 × 300 logical pixels, the widget's size,
    // so render() fills it pixel for pixel.
    painted.setDevicePixelRatio(2);
    // The flags leave out DrawChildren, so widgets lying on Image1 are not painted.
    control<TFrame1>(*form, "Frame11")->Image1->render(&painted, {}, {}, QWidget::DrawWindowBackground);
    // All mismatches are counted, so a failure tells how much of the page is off. The mask drops
    // the top byte, which holds no colour in RGB32.
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 400; ++x)
            differing += (painted.pixel(x, y) & 0xffffff) != (stripes.pixel(x, y) & 0xffffff);
    EXPECT_EQ(differing, 0);
    // The spot rule in logical pixels, the click stored in the image's.
    const QSize view = control<TFrame1>(*form, "Frame11")->size();
    // The record's spot (300, 500) is halved to (150, 250), because the view and the scroll bars
    // count logical pixels.
    EXPECT_EQ(hScroll(), std::clamp(150 - view.width() / 2, 0, hMax()));
    EXPECT_EQ(vScroll(), std::clamp(250 - view.height() / 4, 0, vMax()));
    clickPage(100, 200);
    // The click is doubled: 100 and 200 become 200 and 400.
    EXPECT_EQ(QString::fromStdU16String(std::u16string(form->records[0])), QStringLiteral("s1.bmp|200|400|"));
}
