// SPDX-License-Identifier: GPL-3.0-or-later
// Reading with the keyboard through the real window: which keys show a note, which only move the
// selection, the next note and the history, the link menu, the panes in turn, the page view's
// keys, and the search box keeping its own.
#include "readerfixture.h"

#include "settings/collectionfolder.h"
#include "ui/frame1.h"
#include "ui/matchmodel.h"
#include "ui/outlinemodel.h"
#include "ui/readingkeys.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace vorundel::test;

namespace {

// Sends key presses to the widgets of a real window and checks the selected node, the page shown,
// the focus and the scroll position. SetUp opens the window over this outline, and key() presses
// one key and waits for the picture. state() pairs the selection with the current image, which
// tells a key that shows a note from one that only selects it. Node numbers in the tests are
// positions in this list, headings included, so adding or moving a line shifts the expected
// values.
const QStringList kIndex = {
    QStringLiteral("Part A"), // 0 heading
    QStringLiteral("\tOne（大正25，57a）=p1.jpg|500|600|"), // 1
    QStringLiteral("\tTwo=p2.jpg|100|200|"), // 2
    QStringLiteral("Part B"), // 3 heading
    QStringLiteral("\tChapter"), // 4 heading
    QStringLiteral("\t\tThree=p1.jpg|900|900|"), // 5
};

class KeyboardTest : public ReaderTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the index and the pages, and open() last, because the
        // window loads the index as it opens.
        ReaderTest::SetUp();
        collection.writeIndex(kIndex);
        collection.addPage(QStringLiteral("p1.jpg"), 2000, 3000);
        collection.addPage(QStringLiteral("p2.jpg"), 1500, 2000, Qt::yellow);
        open();
        form->activateWindow();
        // Qt reports a focus widget only for the active window, so the focus checks would fail in
        // a window that is not active yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Waits after every key, also after one that shows nothing, so a page shown by mistake would
    // have arrived before state() is read.
    void key(QWidget* w, QKeyCombination k)
    {
        w->setFocus();
        QTest::keyClick(w, k.key(), k.keyboardModifiers());
        EXPECT_TRUE(waitForPicture(*form));
    }
    // The selected node and the page shown.
    std::pair<int, QString> state() const
    {
        return { form->selectedNode(), control<TFrame1>(*form, "Frame11")->currentImage };
    }
};

} // namespace

TEST_F(KeyboardTest, KeysShowNotesOrOnlyMoveTheSelection)
{
    using Setup = std::function<void()>;
    // An empty shown means that no page may have appeared, whatever node is selected.
    struct Case {
        const char* name;
        Setup setup; // run on a window just opened, nothing shown
        std::function<QWidget*()> target;
        std::vector<QKeyCombination> keys;
        int selected;
        QString shown;
    };
    // These look the widget up when called and capture the fixture, not the window: each case
    // closes the window and opens a new one, so a pointer taken here would dangle.
    auto tree = [this] { return static_cast<QWidget*>(control<QTreeView>(*form, "tv")); };
    auto page = [this] { return static_cast<QWidget*>(control<TFrame1>(*form, "Frame11")); };
    // Returns a function to run later, on the case's own window. selectNode moves the selection
    // without showing the note, so a page seen afterwards comes from the keys.
    auto select = [this](int node) { return [this, node] { form->selectNode(node); }; };
    // In the history case, Enter shows 1, Alt+Down shows 2, and the next Alt+Down passes headings
    // 3 and 4 to show 5. Alt+Left twice goes back to 2 and then 1, and Alt+Right returns to 2.
    const Case cases[] = {
        { "Enter in the outline", select(1), tree, { Qt::Key_Return }, 1, QStringLiteral("p1.jpg") },
        { "Space in the outline", select(2), tree, { Qt::Key_Space }, 2, QStringLiteral("p2.jpg") },
        { "arrows alone only select", select(1), tree, { Qt::Key_Down }, 2, QString() },
        { "Enter in the match list",
            [this] {
                // The text has to be set first: it fills the match list, whose row 0 is then node
                // 2. Enter acts on the current row, so that row is made current next.
                control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("Two"));
                control<QListView>(*form, "lbMatch")->setCurrentIndex(form->matchModel()->index(0, 0));
            },
            [this] { return static_cast<QWidget*>(control<QListView>(*form, "lbMatch")); }, { Qt::Key_Enter }, 2,
            QStringLiteral("p2.jpg") },
        { "Space in the match list",
            [this] {
                control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("Three"));
                control<QListView>(*form, "lbMatch")->setCurrentIndex(form->matchModel()->index(0, 0));
            },
            [this] { return static_cast<QWidget*>(control<QListView>(*form, "lbMatch")); }, { Qt::Key_Space }, 5,
            QStringLiteral("p1.jpg") },
        { "Alt+Down from nothing: the first note", {}, tree, { Qt::ALT | Qt::Key_Down }, 1, QStringLiteral("p1.jpg") },
        { "Alt+Down skips headings into a collapsed part", select(2), tree, { Qt::ALT | Qt::Key_Down }, 5,
            QStringLiteral("p1.jpg") },
        { "Alt+Up back over the headings", select(5), tree, { Qt::ALT | Qt::Key_Up }, 2, QStringLiteral("p2.jpg") },
        { "Alt+Down on the page view", select(1), page, { Qt::ALT | Qt::Key_Down }, 2, QStringLiteral("p2.jpg") },
        { "Alt+Down at the last note stays", select(5), tree, { Qt::Key_Return, Qt::ALT | Qt::Key_Down }, 5,
            QStringLiteral("p1.jpg") },
        { "Alt+Left and Alt+Right through the notes shown", select(1), tree,
            { Qt::Key_Return, Qt::ALT | Qt::Key_Down, Qt::ALT | Qt::Key_Down, Qt::ALT | Qt::Key_Left,
                Qt::ALT | Qt::Key_Left, Qt::ALT | Qt::Key_Right },
            2, QStringLiteral("p2.jpg") },
        { "Alt+Left with no history does nothing", select(2), tree, { Qt::ALT | Qt::Key_Left }, 2, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case starts with no page and no history. The index is written
        // again because closing may have changed it, and the configuration file is removed so that
        // nothing stored there carries over.
        close();
        collection.writeIndex(kIndex);
        QFile::remove(vorundel::readerConfigPath());
        open();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Calling an empty std::function throws, and the case that starts from nothing has no
        // setup.
        if (c.setup)
            c.setup();
        for (const QKeyCombination k : c.keys)
            key(c.target(), k);
        EXPECT_EQ(state(), std::make_pair(c.selected, c.shown));
        // Node 5 is a child of heading 4, which has to be expanded for the selected row to be
        // seen.
        if (c.selected == 5) {
            EXPECT_TRUE(control<QTreeView>(*form, "tv")->isExpanded(form->outlineModel()->indexOfNode(4)))
                << "its parents are opened";
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KeyboardTest, TheHistoryKeepsTheLastHundredNotes)
{
    vorundel::NoteHistory history;
    // Even steps add 2 and odd steps add 1. With a limit of 100, entries 50 to 149 remain, the
    // newest being 1 and the oldest 2.
    for (int i = 0; i < 150; ++i)
        history.shown(i % 2 ? 1 : 2);
    int steps = 0;
    // A negative result means nothing older is left, and that call is not counted. Walking from
    // the newest of 100 entries to the oldest therefore takes 99 steps.
    while (history.back() >= 0)
        ++steps;
    EXPECT_EQ(steps, vorundel::NoteHistory::kMaxNotes - 1);
    // A note shown after going back drops what lay ahead.
    history.shown(5);
    EXPECT_FALSE(history.canGoForward());
    // The walk stopped at the oldest entry, a 2. Showing 5 there leaves just 2 and 5, so one step
    // back gives 2.
    EXPECT_EQ(history.back(), 2);
}

TEST_F(KeyboardTest, TheMenuKeyAndShiftF10OpenTheSelectedNotesLinkMenu)
{
    for (const QKeyCombination k : { QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT | Qt::Key_F10) }) {
        SCOPED_TRACE(QKeySequence(k).toString().toStdString());
        // Node 1 is the note whose title carries a citation, which gives the menu its two links
        // besides View PDF.
        form->selectNode(1);
        control<QTreeView>(*form, "tv")->setFocus();
        // The click returns while the menu is still open, so the menu must not run an event loop
        // of its own; if it did, the checks below would not be reached.
        QTest::keyClick(control<QTreeView>(*form, "tv"), k.key(), k.keyboardModifiers());
        EXPECT_TRUE(control<QMenu>(*form, "PopupMenu1")->isVisible());
        EXPECT_EQ(control<QMenu>(*form, "PopupMenu1")->actions().size(), 3) << "View PDF and the two links of 57a";
        EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty()) << "the note is not shown by it";
        // Hidden again so that the second key has to open the menu itself.
        control<QMenu>(*form, "PopupMenu1")->hide();
    }
}

TEST_F(KeyboardTest, F6GoesThroughThePanesAndThePageViewTakesItsKeys)
{
    // The search box stands at both ends, so the fourth step checks that the round closes.
    // Shift+F6 from there must lead back to the page view.
    QWidget* order[] = { control<QLineEdit>(*form, "TntEdit1"), control<QListView>(*form, "lbMatch"),
        control<QTreeView>(*form, "tv"), control<TFrame1>(*form, "Frame11"), control<QLineEdit>(*form, "TntEdit1") };
    control<QLineEdit>(*form, "TntEdit1")->setFocus();
    for (int i = 1; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), control<TFrame1>(*form, "Frame11"));

    // A page has to be shown before the scroll keys are tried, as the scroll range comes from its
    // picture.
    clickNode(1);
    control<TFrame1>(*form, "Frame11")->setFocus();
    struct Case {
        Qt::Key key;
        std::function<int()> vertical;
    };
    // The cases build on one another, each key starting where the last one left the view. With a
    // maximum of 2400 and a page step of 600, the positions would be 0, 2400, 1800 and 1784.
    const Case cases[] = {
        { Qt::Key_Home, [] { return 0; } },
        { Qt::Key_End, [this] { return vMax(); } },
        { Qt::Key_PageUp,
            [this] { return vMax() - control<TFrame1>(*form, "Frame11")->verticalScrollBar()->pageStep(); } },
        { Qt::Key_Up,
            [this] { return vMax() - control<TFrame1>(*form, "Frame11")->verticalScrollBar()->pageStep() - 16; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QTest::keyClick(control<TFrame1>(*form, "Frame11"), c.key);
        EXPECT_EQ(vScroll(), c.vertical());
    }
    // The frame shows where the keys go.
    const QImage focused = control<TFrame1>(*form, "Frame11")->grab().toImage();
    control<QTreeView>(*form, "tv")->setFocus();
    const QImage unfocused = control<TFrame1>(*form, "Frame11")->grab().toImage();
    // Compares a pixel on the left edge at half height, where the frame is drawn. The page and its
    // position are the same in both pictures, so the focus makes the difference.
    EXPECT_NE(focused.pixel(0, focused.height() / 2), unfocused.pixel(0, unfocused.height() / 2));
}

TEST_F(KeyboardTest, TheSearchBoxKeepsItsEditingKeys)
{
    // With a page on show, a key that slipped past the search box could act on it; the
    // quarterTurns check below would notice a turn.
    clickNode(1);
    struct Case {
        QKeyCombination key;
        int cursor; // from the end of "one two"
        QString text;
    };
    // The cursor starts at 7, after "one two". Ctrl+Left moves to the start of "two" at 4, Home to
    // 0, and Space adds a character and ends at 8. Alt+Down leaves text and cursor alone and moves
    // the selection from 1 to 2.
    const Case cases[] = {
        { Qt::CTRL | Qt::Key_Left, 4, QStringLiteral("one two") },
        { QKeyCombination(Qt::Key_Home), 0, QStringLiteral("one two") },
        { QKeyCombination(Qt::Key_Space), 8, QStringLiteral("one two ") },
        { Qt::ALT | Qt::Key_Down, 7, QStringLiteral("one two") }, // not an editing key: the next note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        control<QLineEdit>(*form, "TntEdit1")->setFocus();
        control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("one two"));
        control<QLineEdit>(*form, "TntEdit1")->setCursorPosition(7);
        // Selected anew in each round, so that the expected node does not depend on the keys
        // before.
        form->selectNode(1);
        QTest::keyClick(control<QLineEdit>(*form, "TntEdit1"), c.key.key(), c.key.keyboardModifiers());
        ASSERT_TRUE(waitForPicture(*form));
        EXPECT_EQ(control<QLineEdit>(*form, "TntEdit1")->cursorPosition(), c.cursor);
        EXPECT_EQ(control<QLineEdit>(*form, "TntEdit1")->text(), c.text);
        EXPECT_EQ(control<TFrame1>(*form, "Frame11")->look().quarterTurns, 0);
        EXPECT_EQ(form->selectedNode(), c.key.key() == Qt::Key_Down ? 2 : 1);
    }
}

TEST_F(KeyboardTest, F11GoesFullScreenAndEscapeLeavesIt)
{
    QTest::keyClick(control<QTreeView>(*form, "tv"), Qt::Key_F11);
    // The window system may apply the change later, so the test waits for it; Escape is sent only
    // once the window is full screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isFullScreen(); }));
    QTest::keyClick(control<QTreeView>(*form, "tv"), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isFullScreen(); }));
    // Out of full screen, Escape is the controls' own.
    control<QLineEdit>(*form, "TntEdit1")->setFocus();
    control<QLineEdit>(*form, "TntEdit1")->setText(QStringLiteral("x"));
    QTest::keyClick(control<QLineEdit>(*form, "TntEdit1"), Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreen());
    // The text must survive, so Escape may not clear the box either.
    EXPECT_EQ(control<QLineEdit>(*form, "TntEdit1")->text(), QStringLiteral("x"));
}
