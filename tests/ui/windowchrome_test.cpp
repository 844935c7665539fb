// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells and offers beyond the design: status line, page banner, menus and their
// keys, accessible names and tooltips, the editor's cross-hair.
#include "readerfixture.h"

#include "settings/collectionfolder.h"
#include "settings/inifile.h"
#include "ui/frame1.h"
#include "ui/heldiconstyle.h"
#include "ui/mainmenu.h"
#include "ui/pagebanner.h"
#include "ui/shortcutlist.h"
#include "ui/spotmarker.h"
#include "ui/statusline.h"
#include "ui/windowchrome.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace vorundel::test;
using vorundel::MainMenu;

namespace {

// Checks what the window shows around the page and how it follows the note chosen: status line,
// banner, menus, accessible texts and the editor's cross-hair. Most tests open the same collection
// and then click notes or trigger actions, comparing the texts word for word. Two notes share
// p1.jpg, one names a file that does not exist, and the headings are nested three deep, so that
// page, position and path can be told apart. The tests use node numbers, which count headings,
// while the status line counts notes only.
const QStringList kIndex = {
    q("卷一"), // 0 heading, no record before it
    q("\t品二"), // 1 heading
    q("\t\t節三"), // 2 heading
    q("\t\t\tNote A=p1.jpg|100|200|"), // 3
    q("\t\t\tNote B=p1.jpg"), // 4
    q("\t\t\tNote C=gone.jpg|5|5|"), // 5
    q("第二卷"), // 6 heading, inheriting gone.jpg
    q("\tNote D=p2.jpg|30|40|"), // 7
};

class WindowChromeTest : public ReaderTest {
protected:
    // Settings are read while the window opens, so a test that needs editor mode has to pass them
    // here. The file gone.jpg is never created.
    void openCollection(const QString& settings = {})
    {
        collection.writeIndex(kIndex);
        collection.addPage(q("p1.jpg"), 1200, 1600);
        collection.addPage(q("p2.jpg"), 800, 900);
        if (!settings.isEmpty())
            collection.writeSettings(settings);
        open();
    }
    vorundel::StatusLine& status() const { return *form->chrome()->status(); }
    vorundel::PageBanner& banner() const { return *form->chrome()->banner(); }
};

} // namespace

TEST_F(WindowChromeTest, StatusLineAndBannerTellTheNoteShown)
{
    openCollection();
    // The four notes are nodes 3, 4, 5 and 7, so node 7 reads 4 / 4. A note's path lists the
    // headings above it, while a heading's path ends with the heading itself. Node 5 comes twice:
    // first with no page shown yet, then after p1.jpg, when the text adds that the old page is
    // still there.
    struct Case {
        int node;
        const char* note;
        const char* banner; // empty: hidden
    };
    // In order: each click starts from the page the one before left.
    const Case cases[] = {
        { 5, "3 / 4   Page image not found: img\\g\\gone.jpg   卷一 › 品二 › 節三",
            "Page image not found: img\\g\\gone.jpg" },
        { 3, "1 / 4   p1.jpg at 100, 200   卷一 › 品二 › 節三", "" },
        { 4, "2 / 4   p1.jpg   卷一 › 品二 › 節三", "" },
        { 5, "3 / 4   Page image not found: img\\g\\gone.jpg — the page shown is the previous one   卷一 › 品二 › 節三",
            "Page image not found: img\\g\\gone.jpg — the page shown is the previous one" },
        { 6, "Heading   第二卷", "" },
        { 0, "Heading   卷一", "" },
        { 2, "Heading   卷一 › 品二 › 節三", "" },
        { 7, "4 / 4   p2.jpg at 30, 40   第二卷", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // Headings are scrolled into view through their parents, which clickNode expands.
        clickNode(c.node);
        EXPECT_EQ(status().noteText(), q(c.note));
        // An empty expected text has the terminating zero as its first character, which stands for
        // a hidden banner.
        EXPECT_EQ(banner().isVisible(), *c.banner != 0);
        if (*c.banner) {
            EXPECT_EQ(banner().text(), q(c.banner));
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowChromeTest, StatusLineCountsMatchesAndPageImages)
{
    openCollection();
    // All four notes contain Note, and 卷 occurs in the headings 0 and 6. An empty search matches
    // nothing rather than everything, and it also replaces the count of page images.
    struct Case {
        const char* typed; // nullptr: the image list button
        const char* list;
    };
    const Case cases[] = {
        { "Note", "Matches: 4" },
        { "卷", "Matches: 2" },
        { "nothing like it", "Matches: 0" },
        { nullptr, "Page images: 3" }, // p1, gone, p2: the heading after gone.jpg inherits it
        { "", "Matches: 0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        if (c.typed)
            control<QLineEdit>(*form, "TntEdit1")->setText(q(c.typed));
        else
            QTest::mouseClick(control<QPushButton>(*form, "listjpg"), Qt::LeftButton);
        EXPECT_EQ(status().listText(), q(c.list));
    }
}

TEST_F(WindowChromeTest, MenuItemsAreInTheirMenusWithTheirKeys)
{
    openCollection();
    auto* bar = form->chrome()->menu();
    struct Case {
        const char* action;
        MainMenu::Place menu;
        const char* key;
    };
    const Case cases[] = {
        { "actionOpenFolder", MainMenu::Place::File, "Ctrl+O" },
        { "actionQuit", MainMenu::Place::File, "Ctrl+Q" },
        { "actionUndoMark", MainMenu::Place::Edit, "Ctrl+Z" },
        { "actionRedoMark", MainMenu::Place::Edit, "Ctrl+Shift+Z" },
        { "actionMenuBar", MainMenu::Place::View, "Ctrl+M" },
        { "actionToggleBookmark", MainMenu::Place::Go, "Ctrl+B" },
        { "actionBookmarks", MainMenu::Place::Go, "Ctrl+Shift+B" },
        { "actionShortcuts", MainMenu::Place::Help, "F1" },
        { "actionReadme", MainMenu::Place::Help, "" },
        { "actionAbout", MainMenu::Place::Help, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto* a = form->findChild<QAction*>(q(c.action));
        // An action that is not found must end the test here, since the pointer is used on the
        // next lines.
        ASSERT_NE(a, nullptr);
        // toString() gives the portable form by default, so the keys read the same on every
        // platform. An action without a key gives an empty text.
        EXPECT_EQ(a->shortcut().toString(), q(c.key));
        EXPECT_TRUE(bar->menu(c.menu)->actions().contains(a));
        // The key works while the bar is hidden: the window carries the action too.
        EXPECT_TRUE(form->actions().contains(a));
    }
    EXPECT_NE(bar->menu(MainMenu::Place::File)->findChild<QMenu*>(q("menuRecent")), nullptr);
}

TEST_F(WindowChromeTest, TheShortcutListHasEveryKeyOfTheWindow)
{
    openCollection();
    const auto rows = vorundel::ShortcutList::rows(*form);
    auto has = [&](const char* key, const char* what) { return rows.contains(std::pair { q(key), q(what) }); };
    EXPECT_TRUE(has("Ctrl+O", "Open collection folder…"));
    EXPECT_TRUE(has("Ctrl+Shift+B", "Bookmarks"));
    EXPECT_TRUE(has("Ctrl+Z", "Undo mark"));
    // Every key of every command, also a second one.
    int withKeys = 0;
    for (const QAction* a : form->actions()) {
        if (a->shortcut().isEmpty())
            continue;
        ++withKeys;
        // shortcut() gives only the first key of a command, so the inner loop goes through
        // shortcuts() to cover the others.
        for (const QKeySequence& key : a->shortcuts())
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                // A row may hold more than one key, so the text is searched and not compared
                // whole. The list shows keys in their native form, and the search must use that
                // form too.
                return row.first.contains(key.toString(QKeySequence::NativeText));
            })) << key.toString().toStdString();
    }
    // A lower bound only, as the list may hold rows that belong to no action.
    EXPECT_GE(rows.size(), withKeys);
}

TEST_F(WindowChromeTest, CtrlMHidesTheMenuBarAndTheNextWindowRemembers)
{
    openCollection();
    QWidget* bar = form->chrome()->menu();
    ASSERT_TRUE(bar->isVisible());
    control<QTreeView>(*form, "tv")->setFocus();
    // The outline has the focus and the bar is about to disappear, so the key has to work through
    // the window and not through the menu.
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(bar->isVisible());
    // The choice is stored at once and not only at exit. The default ? would show up here if the
    // key had not been written.
    EXPECT_EQ(vorundel::IniFile(vorundel::readerConfigPath()).ReadString(q("reader"), q("menubar"), q("?")), q("0"));
    close();
    open();
    EXPECT_FALSE(form->chrome()->menu()->isVisible());
    // The key still works with the bar hidden, and brings it back.
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(form->chrome()->menu()->isVisible());
}

TEST_F(WindowChromeTest, AccessibleNamesAndTooltips)
{
    openCollection();
    // The description of the page names the picture and its spot, so a note with both must be
    // shown first.
    clickNode(3);
    auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    auto description
        = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description); };
    // Button numbers do not follow the volume letters: Button4 is volume C with the third file,
    // and Button9 is volume J with the tenth. A new row should be checked against the caption, not
    // the object name.
    struct Case {
        QWidget* widget;
        const char* name;
        const char* description; // nullptr: not checked
        const char* tooltip; // nullptr: not checked
    };
    const Case cases[] = {
        { control<QLineEdit>(*form, "TntEdit1"), "檢索", nullptr, nullptr },
        { control<QListView>(*form, "lbMatch"), "Matches", nullptr, nullptr },
        { control<QTreeView>(*form, "tv"), "Outline", nullptr, nullptr },
        { control<TFrame1>(*form, "Frame11"), "Page", "Page image p1.jpg, spot 100, 200", nullptr },
        { control<QPushButton>(*form, "listjpg"), "Page images", nullptr,
            "List the page images; choose one to show its first note" },
        { control<QPushButton>(*form, "Button11"), "Read me", nullptr, "Open the read-me page (readme.html)" },
        { control<QPushButton>(*form, "Button1"), "Volume A (PDF)", nullptr, "pdf\\zemorin1.pdf" },
        // The button captioned C is Button4.
        { control<QPushButton>(*form, "Button4"), "Volume C (PDF)", nullptr, "pdf\\zemorin3.pdf" },
        { control<QPushButton>(*form, "Button9"), "Volume J (PDF)", nullptr, "pdf\\zemorin10.pdf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(name(c.widget), q(c.name));
        if (c.description) {
            EXPECT_EQ(description(c.widget), q(c.description));
        }
        if (c.tooltip) {
            EXPECT_EQ(c.widget->toolTip(), q(c.tooltip));
        }
    }
    // The buddy ties the label to the search field, so a mnemonic in the label moves the focus
    // there.
    EXPECT_EQ(control<QLabel>(*form, "Label1")->buddy(), control<QLineEdit>(*form, "TntEdit1"));
}

TEST_F(WindowChromeTest, EditorModeShowsItselfAndACrossHairAtTheStoredSpot)
{
    // The admin key in the system section switches editor mode on.
    openCollection(q("[system]\r\nadmin=1\r\n"));
    EXPECT_EQ(status().editorText(), q("編輯模式 — marks this session: 0"));
    EXPECT_TRUE(form->chrome()->menu()->menu(MainMenu::Place::Edit)->menuAction()->isVisible());
    vorundel::SpotMarker& marker = *form->chrome()->marker();
    clickNode(3);
    ASSERT_TRUE(marker.isVisible());
    // At natural size a pixel of the page is a pixel of the picture shown, so the centre is the
    // stored spot itself.
    EXPECT_EQ(marker.geometry().center(), QPoint(100, 200));
    // Zoomed out, the cross-hair stays on the spot as shown.
    form->findChild<QAction*>(q("zoomOut"))->trigger();
    // The scaled picture may arrive later than the action, and the position is compared only once
    // it is there.
    ASSERT_TRUE(waitForPicture(*form));
    const QPoint shown = control<TFrame1>(*form, "Frame11")->shownPixelOf(QPoint(100, 200));
    // If zooming had changed nothing, the next check would pass even with a cross-hair that never
    // moves.
    EXPECT_NE(shown, QPoint(100, 200));
    EXPECT_EQ(marker.geometry().center(), shown);
    form->findChild<QAction*>(q("naturalSize"))->trigger();
    ASSERT_TRUE(waitForPicture(*form));
    // A note without a spot has no cross-hair.
    clickNode(4);
    EXPECT_FALSE(marker.isVisible());
    // The mark moves on to the next note, whose page is missing: no cross-hair on another page.
    clickPage(700, 800);
    EXPECT_EQ(status().editorText(), q("編輯模式 — marks this session: 1"));
    EXPECT_EQ(form->selectedNode(), 5);
    EXPECT_FALSE(marker.isVisible());
    // Back on the marked note, the cross-hair is at the new spot.
    clickNode(4);
    // The spot was stored while node 4 was selected, so it must show there although the index file
    // named none.
    ASSERT_TRUE(marker.isVisible());
    EXPECT_EQ(marker.geometry().center(), QPoint(700, 800));
}

TEST_F(WindowChromeTest, OutsideEditorModeNoIndicatorNoCrossHairNoEditMenu)
{
    openCollection();
    // Node 3 has a stored spot, so the absence of a cross-hair can only come from the mode.
    clickNode(3);
    EXPECT_TRUE(status().editorText().isEmpty());
    EXPECT_FALSE(form->chrome()->marker()->isVisible());
    EXPECT_FALSE(form->chrome()->menu()->menu(MainMenu::Place::Edit)->menuAction()->isVisible());
}

// The overflow arrow is held back until the window has painted, then given to the bar made before.
TEST(HeldIconStyleTest, TheArrowComesOnRelease)
{
    vorundel::HeldIconStyle style;
    using S = QStyle::StandardPixmap;
    // Only the overflow arrow is held back; the icon of the OK button below is available from the
    // start.
    EXPECT_TRUE(style.standardIcon(S::SP_ToolBarHorizontalExtensionButton).isNull());
    EXPECT_FALSE(style.standardIcon(S::SP_DialogOkButton).isNull());
    QMenuBar bar;
    // The menu bar keeps its overflow button as a direct child, which is how it is found without a
    // name.
    QToolButton* arrow = bar.findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(arrow, nullptr);
    // Cleared by hand, so that an icon found at the end must have been set by release().
    arrow->setIcon({});
    // Release does two things, checked in turn below: the style hands out the arrow from now on,
    // and the bar that already exists gets it on its button.
    style.release(&bar);
    EXPECT_FALSE(style.standardIcon(S::SP_ToolBarHorizontalExtensionButton).isNull());
    EXPECT_FALSE(arrow->icon().isNull());
}
