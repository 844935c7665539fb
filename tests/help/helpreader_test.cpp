// SPDX-License-Identifier: GPL-3.0-or-later
// The help window as a reader, driven by keys and buttons: contents walk, find, zoom, index,
// search, print, home, links into the open window, and what it remembers across restarts.
#include "help/findbar.h"
#include "help/printing.h"
#include "helpfixture.h"
#include "support/queuedcalls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace vorundel;
using vorundel::test::runQueuedCalls;

namespace {

class HelpReader : public HelpWindowFixture {
protected:
    void SetUp() override
    {
        HelpWindowFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the code below would go on with a window that was never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        window->resize(700, 400);
        window->show();
        window->activateWindow();
        // Keys, shortcuts and focus depend on the window being active, so a test that cannot get
        // it active stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The hook is static and outlives the test, while the one set below refers to local
        // variables of its test. It is cleared here so that this happens even when a test ends
        // early.
        HelpWindow::setPrintDialogHook({});
        HelpWindowFixture::TearDown();
    }

    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(browser, Qt::Key(k), m); }
    // The title of the current contents row, or an empty string when no row is current.
    QString treeRow() const
    {
        const QTreeWidgetItem* item = window->findChild<QTreeWidget*>(QStringLiteral("helpContents"))->currentItem();
        return item ? item->text(0) : QString();
    }
    QString countText() const { return window->findChild<QLabel*>(QStringLiteral("helpFindCount"))->text(); }
};

TEST_F(HelpReader, PreviousAndNextWalkTheContentsAndTheTreeFollowsThePage)
{
    auto* previous = child<QAbstractButton>("helpPrevious");
    auto* next = child<QAbstractButton>("helpNext");
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    EXPECT_EQ(treeRow(), QStringLiteral("五十七頁上")); // from a Big5 sitemap
    EXPECT_FALSE(previous->isEnabled()) << "the heading above has no page";

    // Buttons and keys take turns, so both are tried on the way through one list of entries.
    const struct {
        const char* how;
        const char* row;
        const char* topic;
    } walk[] = {
        { "button", "一百零二頁下", "chm:/T250102c.htm" }, { "key", "附錄", "chm:/sub/appendix.htm" },
        { "button", "長頁", "chm:/long.htm" },
        { "key", "長頁中", "chm:/long.htm#mid" }, // a second entry on the same page
    };
    for (const auto& w : walk) {
        SCOPED_TRACE(w.row);
        if (QByteArray(w.how) == "key")
            key(Qt::Key_PageDown, Qt::ControlModifier);
        else
            next->click();
        // Both are checked at each step, because the page could change while the tree stays
        // behind. On the last step the page stays the same and only the place and the row change.
        EXPECT_EQ(topic(), QString::fromUtf8(w.topic));
        EXPECT_EQ(treeRow(), QString::fromUtf8(w.row));
    }
    EXPECT_GT(scroll(), 0);
    EXPECT_FALSE(next->isEnabled());
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(treeRow(), QStringLiteral("長頁"));
    // The entry before is the same page without a fragment, so going to it must scroll back to the
    // top although no other page is loaded.
    EXPECT_EQ(scroll(), 0);

    // Alt+Left stays Back: the place before, not the entry before.
    key(Qt::Key_Left, Qt::AltModifier);
    // The history now ends with long.htm#mid, then long.htm. Back therefore gives #mid, whereas
    // the previous entry in the contents would be the appendix.
    EXPECT_EQ(topic(), QStringLiteral("chm:/long.htm#mid"));
    EXPECT_EQ(treeRow(), QStringLiteral("長頁中"));

    // A link followed in the page moves the tree too; a click in the tree opens its page.
    emit browser->anchorClicked(QUrl(QStringLiteral("T250057a.htm")));
    EXPECT_EQ(treeRow(), QStringLiteral("五十七頁上"));
    auto* tree = child<QTreeWidget>("helpContents");
    QTreeWidgetItem* appendix = tree->findItems(QStringLiteral("附錄"), Qt::MatchExactly).value(0);
    // value(0) gives null when no row has the title, and this stops the test before the null is
    // used.
    ASSERT_TRUE(appendix);
    emit tree->itemClicked(appendix, 0);
    EXPECT_TRUE(text().contains(helpbook::kSubTopic)) << text();
}

TEST_F(HelpReader, TheContentsFilterKeepsMatchingTitlesWithTheEntriesAboveThem)
{
    window->showTopic(book.chm, QStringLiteral("sub/appendix.htm"));
    auto* tree = child<QTreeWidget>("helpContents");
    // Joins the titles of the rows not hidden, in tree order. isHidden tells of the row's own
    // flag, so a row left unhidden below a hidden one would show up here.
    const auto shown = [&] {
        QStringList rows;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (!(*it)->isHidden())
                rows << (*it)->text(0);
        return rows.join(QLatin1Char(' '));
    };
    // "頁中" matches just one title, and its parent 長頁 stays with it. "頁" is missing from 卷上, which
    // stays for its children, and from 附錄, which goes.
    const struct {
        const char* filter;
        const char* rows;
    } cases[] = {
        { "五十七", "卷上 五十七頁上" },
        { "頁中", "長頁 長頁中" },
        { "頁", "卷上 五十七頁上 一百零二頁下 長頁 長頁中" },
        { "不在", "" },
        { "", "卷上 五十七頁上 一百零二頁下 附錄 長頁 長頁中" },
    };
    // The filters follow each other on one tree, so later rows also show that entries hidden
    // before come back, down to the empty filter that shows the whole tree.
    for (const auto& c : cases) {
        child<QLineEdit>("helpContentsFilter")->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(shown(), QString::fromUtf8(c.rows)) << c.filter;
    }
    // Several of the filters hid this row, and it must have stayed current all the same.
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("附錄")) << "the page shown stays chosen";
}

TEST_F(HelpReader, FindInPageCountsStepsAndWraps)
{
    window->showTopic(book.chm, QStringLiteral("long.htm"));
    key(Qt::Key_F, Qt::ControlModifier);
    auto* field = child<QLineEdit>("helpFindText");
    ASSERT_TRUE(window->findBar()->isVisible());
    EXPECT_TRUE(field->hasFocus());
    typeInto(field, helpbook::kFindWord);
    // Typing alone starts the search and selects the first match; no Return is needed.
    EXPECT_EQ(countText(), QStringLiteral("1 of 3"));
    EXPECT_EQ(browser->textCursor().selectedText(), helpbook::kFindWord);

    // Going past either end wraps and says so: from 3 forward to 1, then from 1 back to 3. The
    // next ordinary step, to 2, drops the note again.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* count;
    } steps[] = {
        { Qt::Key_F3, Qt::NoModifier, "2 of 3" },
        { Qt::Key_F3, Qt::NoModifier, "3 of 3" },
        { Qt::Key_F3, Qt::NoModifier, "1 of 3, wrapped" },
        { Qt::Key_F3, Qt::ShiftModifier, "3 of 3, wrapped" },
        { Qt::Key_F3, Qt::ShiftModifier, "2 of 3" },
    };
    for (const auto& s : steps) {
        // The keys go to the find field, which keeps the focus, so stepping must work from there
        // as well as from the page.
        QTest::keyClick(field, Qt::Key(s.key), s.modifiers);
        EXPECT_EQ(countText(), QString::fromUtf8(s.count));
    }
    EXPECT_GT(scroll(), 0) << "the match is scrolled into view";

    typeInto(field, QStringLiteral("不在"));
    EXPECT_EQ(countText(), QStringLiteral("No matches"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(window->findBar()->isVisible());

    // A new page: F3 opens the bar again and finds the same word there afresh.
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    // The bar is closed while the text is set, so it is the key sent to the page that opens the
    // bar and starts the search.
    field->setText(QStringLiteral("102c"));
    key(Qt::Key_F3);
    EXPECT_TRUE(window->findBar()->isVisible());
    EXPECT_EQ(countText(), QStringLiteral("1 of 1"));
}

TEST_F(HelpReader, ZoomByKeysAndCtrlWheelWithinBounds)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    const qreal normal = browser->font().pointSizeF();
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(browser->zoom(), 1);
    EXPECT_GT(browser->font().pointSizeF(), normal);
    // Pressed twice to cross the normal size: from 1 to 0 and on to -1.
    key(Qt::Key_Minus, Qt::ControlModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(browser->zoom(), -1);
    EXPECT_LT(browser->font().pointSizeF(), normal);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(browser->zoom(), 0);
    // Exact equality: the steps up and down must leave no trace in the font size.
    EXPECT_EQ(browser->font().pointSizeF(), normal);

    // Sends a wheel event straight to the viewport, with an angle but no pixel distance. Qt counts
    // the angle in eighths of a degree, so 120 is one notch of an ordinary wheel.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers m) {
        const QPointF at(50, 50);
        QWheelEvent e(
            at, browser->viewport()->mapToGlobal(at), {}, { 0, delta }, Qt::NoButton, m, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(browser->viewport(), &e);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(browser->zoom(), 1);
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(browser->zoom(), 1) << "half a notch of a fine wheel";
    // The first 60 must have been kept: together with this one it makes 120, a full notch and one
    // step.
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(browser->zoom(), 2);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(browser->zoom(), 2) << "a plain wheel scrolls";
    for (int i = 0; i < 40; ++i)
        key(Qt::Key_Plus, Qt::ControlModifier);
    // Further presses at the limit must change nothing.
    EXPECT_EQ(browser->zoom(), HelpBrowser::kMaxZoom);
    // The zoom holds across pages.
    window->showTopic(book.chm, QStringLiteral("T250102c.htm"));
    EXPECT_EQ(browser->zoom(), HelpBrowser::kMaxZoom);
}

TEST_F(HelpReader, StateIsRememberedAcrossRestarts)
{
    window->showTopic(book.chm, QStringLiteral("long.htm#end"));
    // A second file is read in between, so that one last topic kept for the whole program could
    // not pass for one kept per file.
    window->showTopic(book.otherChm, {});
    window->showTopic(book.chm, QStringLiteral("long.htm#end"));
    window->resize(640, 420);
    auto* splitter = child<QSplitter>("helpSplitter");
    splitter->setSizes({ 150, 490 });
    // Read back instead of taken from the request, since the splitter may fit the sizes to its
    // width and to the limits of its children.
    const QList<int> sizes = splitter->sizes();
    browser->setZoom(3);
    child<QAbstractButton>("helpShowContents")->click(); // hide the panes
    ASSERT_FALSE(child<QTabWidget>("helpTabs")->isVisible());
    window->close();
    // The old window is gone before the new one is made, so what the new one knows can only come
    // from the saved state.
    window.reset();

    window = std::make_unique<HelpWindow>();
    browser = window->browser();
    EXPECT_EQ(window->size(), QSize(640, 420));
    EXPECT_EQ(browser->zoom(), 3);
    EXPECT_FALSE(child<QAbstractButton>("helpShowContents")->isChecked());
    window->showTopic(book.chm, {}); // no topic named: the one last read
    EXPECT_EQ(topic(), QStringLiteral("chm:/long.htm#end"));
    EXPECT_GT(scroll(), 0);
    EXPECT_FALSE(child<QTabWidget>("helpTabs")->isVisible());
    // The panes must be shown before the sizes are compared: a splitter reports 0 for a hidden
    // child.
    child<QAbstractButton>("helpShowContents")->click();
    EXPECT_EQ(child<QSplitter>("helpSplitter")->sizes(), sizes) << "restored as left";
    window->showTopic(book.otherChm, {});
    EXPECT_EQ(topic(), QStringLiteral("chm:/T250057a.htm")) << "each file has its own";
    window->showTopic(book.chm, QStringLiteral("T250102c.htm"));
    EXPECT_EQ(topic(), QStringLiteral("chm:/T250102c.htm")) << "a named topic wins";
}

TEST_F(HelpReader, IndexFilterAndKeywordsWithSeveralTopics)
{
    window->showTopic(book.chm, QStringLiteral("sub/appendix.htm"));
    window->showPane(HelpWindow::Pane::Index);
    auto* filter = child<QLineEdit>("helpIndexFilter");
    auto* list = child<QListWidget>("helpIndex");
    auto* topics = child<QListWidget>("helpIndexTopics");
    EXPECT_EQ(list->count(), 4);
    filter->setText(QStringLiteral("カノン")); // the keyword is written in half-width katakana
    // Fatal, because item(0) is used next and would be null in an empty list.
    ASSERT_EQ(list->count(), 1);
    emit list->itemClicked(list->item(0));
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text();

    filter->setText(QStringLiteral("Canon &"));
    ASSERT_EQ(list->count(), 2); // the keyword and the one below it
    // A keyword with several topics opens the first at once and lists them all beside the index,
    // where the second can then be chosen.
    emit list->itemClicked(list->item(0));
    EXPECT_TRUE(text().contains(helpbook::kTopic57a)) << "the first of its topics";
    ASSERT_TRUE(topics->isVisible());
    ASSERT_EQ(topics->count(), 2);
    EXPECT_EQ(topics->item(1)->text(), QStringLiteral("102c"));
    emit topics->itemClicked(topics->item(1));
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text();

    filter->setText(QStringLiteral("ｔａｉｓｈｏ"));
    ASSERT_EQ(list->count(), 1);
    // The filter is in full-width letters and still finds a keyword; Return in the field opens its
    // topic without a click in the list.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(text().contains(helpbook::kTopic57a)) << text();
}

TEST_F(HelpReader, SearchRunsOnAWorkerWithProgressAndCanBeCancelled)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    auto* progress = child<QProgressBar>("helpSearchProgress");
    auto* results = child<QListWidget>("helpSearchResults");
    auto* status = child<QLabel>("helpSearchStatus");

    // The call returns while the index is still being built. No events are processed between here
    // and the click on Cancel, so a queued result cannot slip in before it.
    window->search(helpbook::kFindWord);
    EXPECT_TRUE(progress->isVisible()) << "shown while the index is built";
    child<QAbstractButton>("helpSearchCancel")->click();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Search cancelled."));
    // Cancelling joins the worker, so whatever it posted is queued before this.
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(results->count(), 0) << "a cancelled build reports nothing late";

    window->search(helpbook::kFindWord);
    // Waiting runs the event loop, which the worker's queued calls need to arrive; the limit is
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress->isVisible(); }, 10000));
    // The word stands three times on this page, yet there is one row: results are topics, not
    // matches.
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), QStringLiteral("long"));
    emit results->itemClicked(results->item(0));
    EXPECT_TRUE(text().contains(helpbook::kLongTopic)) << text();

    window->search(QStringLiteral("nowhere at all")); // the index is built once per file
    // With the index ready the answer is there when search returns, so these checks need no
    // waiting.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(results->count(), 0);
    EXPECT_EQ(status->text(), QStringLiteral("No topic holds these words."));
}

TEST_F(HelpReader, PrintGoesThroughTheDialogAndHomeToTheStartTopic)
{
    window->showTopic(book.chm, QStringLiteral("long.htm"));
    const QString pdf = QDir(QFileInfo(book.chm).path()).filePath(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);
    int asked = 0;
    // Stands in for the dialog: the return value is the user's answer. The printer is set up on
    // the cancelled call too, so if the answer were ignored a file would appear and be noticed.
    HelpWindow::setPrintDialogHook([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return asked == 1; // the second time the user cancels
    });
    child<QAbstractButton>("helpPrint")->click();
    QFile printed(pdf);
    // Opened straight after the click, so printing has to be finished by the time the click
    // returns.
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(4) == "%PDF");
    printed.close();
    QFile::remove(pdf);
    key(Qt::Key_P, Qt::ControlModifier);
    // The count shows that the key did reach the dialog; without it, the absent file could just
    // mean that nothing happened.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(QFile::exists(pdf));

    child<QAbstractButton>("helpHome")->click();
    EXPECT_EQ(topic(), QStringLiteral("chm:/T250057a.htm"));
}

TEST_F(HelpReader, AMissingPrintModuleIsReportedAndNothingIsAsked)
{
    window->showTopic(book.chm, QStringLiteral("long.htm"));
    bool asked = false;
    // The assignment is intended: it records the call and answers yes, so only the missing module
    // can stop the printing.
    const vorundel::PrintDialogHook hook = [&](QPrinter&) { return asked = true; };
    const QString missing = QDir(QFileInfo(book.chm).path()).filePath(QStringLiteral("vorundel-print.so"));
    const QString failure = vorundel::printPage(window->browser(), QStringLiteral("t"), window.get(), hook, missing);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Printing is not available: "))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(missing)) << failure.toStdString();
    // The module has to be found missing before the dialog comes up, so that nobody fills it in
    // for nothing.
    EXPECT_FALSE(asked);
}

TEST_F(HelpReader, ALinkForTheOpenWindowReusesItAndScrollsAgain)
{
    window->showTopic(book.chm, QStringLiteral("long.htm"));
    // A place away from the top, to tell apart the two visits to the same page.
    browser->verticalScrollBar()->setValue(300);
    window->showMinimized();
    window->showTopic(book.chm, QStringLiteral("long.htm")); // the canon link once more
    EXPECT_FALSE(window->isMinimized());
    // Asking for the topic already shown must not be taken as nothing to do: the window comes back
    // and the page starts at its top.
    EXPECT_EQ(scroll(), 0);
    browser->backward();
    // The repeated request made its own history entry although the address is the same, so Back
    // returns to the place left at 300.
    EXPECT_EQ(scroll(), 300);
}

} // namespace
