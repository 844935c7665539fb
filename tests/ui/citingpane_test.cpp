// SPDX-License-Identifier: GPL-3.0-or-later
// The help window's pane of notes citing the canon page shown: what it lists for which topic, a
// chosen note shown in the main window, the list walking with Previous/Next, hidden and remembered.
#include "help/citingpane.h"
#include "help/helpbook.h"
#include "help/helpwindow.h"
#include "readerfixture.h"
#include "ui/citingnotes.h"
#include "ui/frame1.h"

#include <QAbstractButton>
#include <QFile>
#include <QListWidget>
#include <QSplitter>
#include <QTest>

using namespace vorundel;
using vorundel::test::control;

namespace {

// Titles of the listed notes as the pane shows them, "—" for the separator row.
QStringList rowsOf(const CitingPane& pane)
{
    // A row without item flags can be neither selected nor clicked, and that is how the separator
    // is told from a note here.
    QStringList rows;
    for (int i = 0; i < pane.list()->count(); ++i) {
        const QListWidgetItem* item = pane.list()->item(i);
        rows << (item->flags() == Qt::NoItemFlags ? QStringLiteral("—") : item->text());
    }
    return rows;
}

// SetUp puts two help files and two page images into the collection. A test then writes its index
// and calls openAt, in that order, because openAt opens the main window on the collection as it
// stands.
class CitingPaneTest : public vorundel::test::ReaderTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, before the skip, because googletest runs TearDown after a
        // skipped SetUp too and TearDown calls the base again.
        ReaderTest::SetUp();
        if (!helpbook::chmcmdAvailable())
            GTEST_SKIP() << "chmcmd is not installed (Debian package fp-utils); no CHM can be built";
        const helpbook::Book& book = helpbook::shared();
        // A failed assertion here leaves SetUp at once, and googletest then does not run the test
        // body.
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        // The collection's help file under its default name, and another file beside it.
        ASSERT_TRUE(QFile::copy(book.chm, collection.file(QStringLiteral("T25n1509.chm"))));
        ASSERT_TRUE(QFile::copy(book.otherChm, collection.file(QStringLiteral("other.chm"))));
        collection.addPage(QStringLiteral("A0001.jpg"), 400, 300);
        collection.addPage(QStringLiteral("A0002.jpg"), 400, 300, Qt::gray);
    }
    void TearDown() override
    {
        // The window is null when a skip or a failed assertion ended SetUp before a test opened
        // it, hence the check.
        if (HelpWindow* help = helpWindow())
            help->hide();
        ReaderTest::TearDown();
    }

    // Opens the collection, and the help window at topic of its help file (or of file).
    HelpWindow& openAt(const QString& topic, const QString& file = QStringLiteral("T25n1509.chm"))
    {
        TForm1& f = open();
        // The file name is set before the click, because the click looks the topic up in that
        // file. The table's last case names the other file here and gets no pane.
        f.chmFile = file;
        f.Zelph1Click(canonTag(topic));
        // The shared window is dereferenced unchecked, so it has to exist by the time the click
        // returns. The pane's list may still be on its way then.
        HelpWindow& help = *HelpWindow::shared();
        waitForList(help);
        return help;
    }
    static std::int32_t canonTag(const QString& topic)
    {
        // The tag packs page and column as page * 4 + column, with a = 1, b = 2 and c = 3. For
        // "T250057a.htm" the four digits from position 3 are 0057 and the letter at position 7 is
        // a, giving 57 * 4 + 1 = 229; "T250102c.htm" gives 102 * 4 + 3 = 411. The topic must have
        // this fixed layout, as nothing is checked.
        return topic.mid(3, 4).toInt() * 4 + (topic.at(7).unicode() - u'a' + 1);
    }
    static HelpWindow* helpWindow() { return HelpWindow::shared(); }
    // The references are gathered on a thread of their own: the list comes once they are in.
    static void waitForList(HelpWindow& help)
    {
        // Only the "Gathering" heading holds the wait up. A pane with any other heading, a hidden
        // one included, ends it at once; after ten seconds the test is marked failed but goes on.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !help.citingPane()->heading().startsWith(QStringLiteral("Gathering")); }, 10000));
    }
};

// One index and one topic, with the pane expected for them. The heading and rows count only when
// shown is true.
struct Case {
    const char* name;
    // Lines of data.txt: leading TABs give the level, and a note's title is followed by "=" and
    // its record, image|x|y|.
    QStringList index;
    const char* topic;
    const char* file; // the chmFile the main window opens
    bool shown;
    const char* heading;
    QStringList rows;
};

class CitingPaneTable : public CitingPaneTest, public ::testing::WithParamInterface<Case> { };

TEST_P(CitingPaneTable, ListsTheNotesCitingTheTopicsPlace)
{
    const Case& c = GetParam();
    collection.writeIndex(c.index);
    HelpWindow& help = openAt(QString::fromUtf8(c.topic), QString::fromUtf8(c.file));
    EXPECT_EQ(help.citingPane()->isVisible(), c.shown);
    // For a hidden pane neither heading nor rows are compared, so such a case leaves them empty.
    if (!c.shown)
        return;
    EXPECT_EQ(help.citingPane()->heading(), QString::fromUtf8(c.heading));
    EXPECT_EQ(rowsOf(*help.citingPane()), c.rows);
}

// The second line of a row is the path of headings above the note. A note at the top level has no
// such line, as the row for 頂層 shows.
const QString kPlace = QStringLiteral("\n卷一 › 品二");

// Notes citing the very column come first in index order, then the separator, then notes citing
// other columns of the same page. In the first case 57a has two exact notes and 57b follows the
// separator; 卷二 cites 57a as well but has no record, so it is neither listed nor counted. The
// heading counts exact notes only, so with 57c alone it says "No notes" above a separator and one
// row. A note on 58a is on another page and leaves the list empty, with the pane still shown.
INSTANTIATE_TEST_SUITE_P(Topics, CitingPaneTable,
    ::testing::Values(
        Case { "ExactColumnThenOtherColumns",
            { "卷一", "\t品二", "\t\t論主（大正25，57a）=A0001.jpg|10|10|", "\t\t釋中（大正25，57b）=A0001.jpg|20|20|",
                "\t\t又說（大正25，57a）=A0002.jpg|30|30|", "卷二（大正25，57a）" },
            "T250057a.htm", "T25n1509.chm", true, "2 notes cite 25, 57a",
            { "論主（大正25，57a）" + kPlace, "又說（大正25，57a）" + kPlace, "—", "釋中（大正25，57b）" + kPlace } },
        Case { "OnlyOtherColumns", { "卷一", "\t品二", "\t\t下欄（大正25，57c）=A0001.jpg|10|10|" }, "T250057a.htm",
            "T25n1509.chm", true, "No notes cite 25, 57a", { "—", "下欄（大正25，57c）" + kPlace } },
        Case { "NoneCiteThePage",
            { "卷一", "\t品二", "\t\t他頁（大正25，58a）=A0001.jpg|10|10|", "\t\t無引=A0001.jpg" }, "T250057a.htm",
            "T25n1509.chm", true, "No notes cite 25, 57a", {} },
        Case { "NoteCitingTwoPages",
            { "卷一", "\t品二", "\t\t兩處（大正25，57a）（大正25，102c）=A0001.jpg|10|10|",
                "頂層（大正25，102c）=A0002.jpg" },
            "T250102c.htm", "T25n1509.chm", true, "2 notes cite 25, 102c",
            { "兩處（大正25，57a）（大正25，102c）" + kPlace, QStringLiteral("頂層（大正25，102c）") } },
        Case { "TopicOfAnotherFile", { "卷一", "\t品二", "\t\t論主（大正25，57a）=A0001.jpg|10|10|" }, "T250057a.htm",
            "other.chm", false, "", {} }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Nodes are numbered from 0 in line order, so the notes are nodes 2, 3 and 4. 57a is cited by 2
// and 3, 102c by 3 and 4; each page has exactly two notes and no other columns, hence no separator
// row.
const QStringList kIndex = { "卷一", "\t品二", "\t\t論主（大正25，57a）=A0001.jpg|10|10|",
    "\t\t兩處（大正25，57a）（大正25，102c）=A0002.jpg|30|40|", "\t\t他頁（大正25，102c）=A0001.jpg|50|50|" };

TEST_F(CitingPaneTest, AClickOrEnterShowsTheNoteInTheMainWindow)
{
    collection.writeIndex(kIndex);
    HelpWindow& help = openAt(QStringLiteral("T250057a.htm"));
    QListWidget* list = help.citingPane()->list();
    ASSERT_EQ(list->count(), 2);
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates, so the click goes there and not to the list itself. Row 1 is node 3.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(form->selectedNode(), 3);
    // The selection changes at once, but the picture has to be waited for before currentImage is
    // compared.
    ASSERT_TRUE(vorundel::test::waitForPicture(*form));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("A0002.jpg"));

    list->setCurrentRow(0);
    // The key goes to row 0, which is node 2 on the other image, so a selection left over from the
    // click cannot pass for the result.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form->selectedNode(), 2);
    ASSERT_TRUE(vorundel::test::waitForPicture(*form));
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, QStringLiteral("A0001.jpg"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CitingPaneTest, TheListFollowsPreviousAndNext)
{
    // The book's contents: 57a, 102c, then an appendix that is no canon topic.
    collection.writeIndex(kIndex);
    HelpWindow& help = openAt(QStringLiteral("T250057a.htm"));
    // Each step starts where the one before it ended, so the order of the rows matters. The walk
    // goes from 57a to 102c and the appendix, then back over both pages.
    const struct {
        void (HelpWindow::*walk)();
        bool shown;
        const char* heading;
    } steps[] = {
        { &HelpWindow::goNext, true, "2 notes cite 25, 102c" },
        { &HelpWindow::goNext, false, "" },
        { &HelpWindow::goPrevious, true, "2 notes cite 25, 102c" },
        { &HelpWindow::goPrevious, true, "2 notes cite 25, 57a" },
    };
    for (const auto& s : steps) {
        (help.*s.walk)();
        // Between two canon pages the pane is visible already and this wait ends at once, so the
        // heading must have changed within the call itself. Only the steps into and out of the
        // appendix can really wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return help.citingPane()->isVisible() == s.shown; }, 5000));
        if (s.shown) {
            EXPECT_EQ(help.citingPane()->heading(), QString::fromUtf8(s.heading));
        }
    }
    // Back at 57a the rows are nodes 2 and 3 again, with nothing left over from 102c.
    EXPECT_EQ(rowsOf(*help.citingPane()).size(), 2);
}

TEST_F(CitingPaneTest, ATopicTheFileLacksLeavesNoListOfTheLastPage)
{
    collection.writeIndex(kIndex);
    HelpWindow& help = openAt(QStringLiteral("T250057a.htm"));
    ASSERT_TRUE(help.citingPane()->isVisible());
    // The book has no topic for page 58. The window then shows a message in place of a page, and
    // the list for 57a must go with the page it belonged to.
    form->Zelph1Click(canonTag(QStringLiteral("T250058a.htm")));
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("is not in")));
    EXPECT_FALSE(help.citingPane()->isVisible());
    // A page the book does have brings the pane back, so the failed topic must not switch it off
    // for good.
    form->Zelph1Click(canonTag(QStringLiteral("T250102c.htm")));
    EXPECT_TRUE(help.citingPane()->isVisible());
    EXPECT_EQ(help.citingPane()->heading(), QStringLiteral("2 notes cite 25, 102c"));
}

// The pane is hidden when the window sets its sizes, so the splitter would give it no more than its
// minimum, a few characters a line; a width the reader dragged it to is theirs.
TEST_F(CitingPaneTest, FirstShownAsWideAsItAsksAndThenAsTheReaderLeftIt)
{
    collection.writeIndex(kIndex);
    HelpWindow& help = openAt(QStringLiteral("T250057a.htm"));
    CitingPane& pane = *help.citingPane();
    ASSERT_TRUE(pane.isVisible());
    // The width is waited for, since layout may settle only after the window is shown; one pixel
    // of rounding is allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane.width() >= pane.sizeHint().width() - 1; }, 5000))
        << pane.width() << " wide, asking " << pane.sizeHint().width();

    // The pane sits directly in the splitter as its third part, index 2. A change in the order of
    // the parts breaks the indexes below.
    auto* splitter = qobject_cast<QSplitter*>(pane.parentWidget());
    ASSERT_NE(splitter, nullptr);
    QList<int> sizes = splitter->sizes();
    const int widened = pane.minimumWidth() + 40;
    // The neighbour takes up what the pane gives away, so the sum stays the same and the splitter
    // has nothing to redistribute. With sizes 500 and 300 and a minimum width of 100, widened is
    // 140 and the two become 660 and 140, still 800. This line must come before sizes[2] is
    // overwritten.
    sizes[1] += sizes[2] - widened;
    sizes[2] = widened;
    splitter->setSizes(sizes);
    // Another topic fills the list anew, and that must not put the pane back to the width it asks
    // for.
    help.showTopic(collection.file(QStringLiteral("T25n1509.chm")), QStringLiteral("T250102c.htm"));
    waitForList(help);
    EXPECT_EQ(splitter->sizes()[2], widened);
}

TEST_F(CitingPaneTest, HiddenPaneStaysHiddenInTheNextWindow)
{
    collection.writeIndex(kIndex);
    HelpWindow& help = openAt(QStringLiteral("T250057a.htm"));
    ASSERT_TRUE(help.citingPane()->isVisible());
    auto* shown = help.findChild<QAbstractButton*>(QStringLiteral("helpShowCiting"));
    ASSERT_NE(shown, nullptr);
    shown->click();
    EXPECT_FALSE(help.citingPane()->isVisible());
    help.hide(); // saves the window's state

    // A second window, made after the first saved its state, has to take the hidden pane over from
    // there and not from the first window's memory.
    HelpWindow again;
    auto* toggle = again.findChild<QAbstractButton*>(QStringLiteral("helpShowCiting"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    // With no source there are no notes to list, so the pane stays hidden even after the button is
    // switched on below.
    again.setCitingNotesSource(nullptr);
    again.showTopic(collection.file(QStringLiteral("T25n1509.chm")), QStringLiteral("T250057a.htm"));
    EXPECT_FALSE(again.citingPane()->isVisible());
    toggle->click();
    EXPECT_FALSE(again.citingPane()->isVisible()) << "shown without notes to list";
    again.close();
    help.show();
    // Besides checking that the pane returns, this leaves the shared window with its pane switched
    // on for whatever uses it next.
    shown->click();
    EXPECT_TRUE(help.citingPane()->isVisible());
}

TEST_F(CitingPaneTest, NoPaneOnceTheMainWindowHasGone)
{
    collection.writeIndex(kIndex);
    HelpWindow& help = openAt(QStringLiteral("T250057a.htm"));
    ASSERT_TRUE(help.citingPane()->isVisible());
    close();
    EXPECT_FALSE(help.citingPane()->isVisible());
    // The next topic is 102c, which two notes cite. The pane stays hidden because the notes went
    // with the main window, not because the page has none.
    help.goNext();
    EXPECT_FALSE(help.citingPane()->isVisible());
}

Outline outlineOf(const QStringList& titles)
{
    // One heading at level 0 with data -1, and the titles below it at level 1 with their index as
    // data. Since the heading is node 0, titles[0] becomes node 1 with data 0, titles[1] node 2
    // with data 1.
    Outline tree;
    tree.append(0, u"卷一");
    tree.setData(0, -1);
    for (int i = 0; i < titles.size(); ++i) {
        tree.append(1, titles[i].toStdU16String());
        tree.setData(tree.count() - 1, i);
    }
    return tree;
}

QStringList titlesCiting(const CollectionCitations& source, int page, int column)
{
    // No answer yet and an answer without exact notes both come back as an empty list, so callers
    // that must tell them apart ask notesCiting directly. Columns count from 1, so 57a is page 57,
    // column 1.
    const std::optional<CitingNotes> notes = source.notesCiting(page, column);
    QStringList titles;
    if (notes)
        for (const CitingNote& n : notes->exact)
            titles << n.title + QLatin1Char('@') + n.place;
    return titles;
}

TEST(CollectionCitations, AReloadedIndexIsGatheredAnewAndAnEarlierGatheringIsDropped)
{
    // The source is built on this outline, which is later replaced in place. Declared first, it
    // also outlives the source.
    Outline nodes = outlineOf({ QStringLiteral("舊（大正25，57a）") });
    CollectionCitations source(nodes);
    EXPECT_FALSE(source.notesCiting(57, 1).has_value()) << "nothing before the gathering";
    source.gather();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.gathered(); }, 5000));
    EXPECT_EQ(titlesCiting(source, 57, 1), QStringList { QStringLiteral("舊（大正25，57a）@卷一") });

    // Reloaded twice in a row: only what the last load holds may come.
    nodes = outlineOf({ QStringLiteral("中（大正25，57a）") });
    // indexLoaded follows each change of the outline and makes the old answers invalid; gather
    // then starts on the new content.
    source.indexLoaded();
    source.gather();
    nodes = outlineOf({ QStringLiteral("甲（大正25，57b）"), QStringLiteral("新（大正25，57a）") });
    source.indexLoaded();
    EXPECT_FALSE(source.notesCiting(57, 1).has_value());
    source.gather();
    // Counting starts after the last gather, with no event loop run in between, so the count
    // covers just the reports that arrive during the wait. A report from the dropped gathering
    // would make it 2.
    int changes = 0;
    QObject::connect(&source, &CitingNotesSource::changed, [&] { ++changes; });
    // The earlier gathering ended before the last began, so its report came first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.gathered(); }, 5000));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(titlesCiting(source, 57, 1), QStringList { QStringLiteral("新（大正25，57a）@卷一") });
    // Asked for 57b, the same outline swaps its groups: 甲, node 1, is the exact note and 新, node
    // 2, on 57a, moves to the other columns.
    const std::optional<CitingNotes> b = source.notesCiting(57, 2);
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(b->exact.size(), 1);
    EXPECT_EQ(b->exact[0].node, 1);
    ASSERT_EQ(b->otherColumns.size(), 1);
    EXPECT_EQ(b->otherColumns[0].node, 2);
}

} // namespace
