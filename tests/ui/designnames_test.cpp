// SPDX-License-Identifier: GPL-3.0-or-later
// Every control carries its design name as objectName, with the caption and tag the design gives it.
#include "readerfixture.h"

#include "ui/frame1.h"
#include "ui/splitterbar.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

using namespace vorundel::test;

using DesignNamesTest = ReaderTest;

// Each control is looked up by name from the window and must be the very object the window's field
// points to. Caption and tag are then checked for the kinds that have them.
TEST_F(DesignNamesTest, ControlsAreFoundByTheirDesignNames)
{
    open();
    struct Case {
        const char* name;
        QWidget* field; // the window's field of that name
        const char* caption; // a button's or label's text, null for other kinds
        int tag; // a volume button's tag, -1 otherwise
    };
    // Tags follow the captions A to J, not the numbers in the names: Button4 is C with tag 2,
    // while Button3 is D with tag 3.
    const Case cases[] = {
        { "Panel1", form->Panel1, nullptr, -1 },
        { "Label1", form->Label1, "檢索", -1 },
        { "TntEdit1", form->TntEdit1, nullptr, -1 },
        { "listjpg", form->listjpg, "圖檔", -1 },
        { "Label2", form->Label2, "閱讀PDF", -1 },
        { "Button1", form->Button1, "A", 0 },
        { "Button2", form->Button2, "B", 1 },
        { "Button4", form->Button4, "C", 2 },
        { "Button3", form->Button3, "D", 3 },
        { "Button6", form->Button6, "E", 4 },
        { "Button5", form->Button5, "F", 5 },
        { "Button8", form->Button8, "G", 6 },
        { "Button7", form->Button7, "H", 7 },
        { "Button10", form->Button10, "I", 8 },
        { "Button9", form->Button9, "J", 9 },
        { "Button11", form->Button11, "操作說明", -1 },
        { "Panel2", form->Panel2, nullptr, -1 },
        { "lbMatch", form->lbMatch, nullptr, -1 },
        { "Splitter2", form->Splitter2, nullptr, -1 },
        { "tv", form->tv, nullptr, -1 },
        { "Splitter1", form->Splitter1, nullptr, -1 },
        { "Frame11", form->Frame11, nullptr, -1 },
        { "Image1", form->Frame11->Image1, nullptr, -1 },
        { "PopupMenu1", form->PopupMenu1, nullptr, -1 },
    };
    // The window is checked on its own, since findChild looks only at descendants.
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search goes through all levels, so Image1 is found inside Frame11; PopupMenu1 is
        // found because a QMenu is a widget too.
        QWidget* found = form->findChild<QWidget*>(QString::fromUtf8(c.name));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, c.field);
        // findChild returns a single match even when several exist, so a second control of the
        // same name would show only in this count.
        EXPECT_EQ(form->findChildren<QWidget*>(QString::fromUtf8(c.name)).size(), 1) << "one control of that name";
        // A row without a caption falls through to the last branch and passes there. A caption
        // given for anything but a push button or a label ends there too, and fails.
        if (auto* button = qobject_cast<QPushButton*>(found); button && c.caption) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        } else if (auto* label = qobject_cast<QLabel*>(found); label && c.caption) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        } else {
            EXPECT_EQ(c.caption, nullptr) << "a caption given for a control without one";
        }
        if (c.tag >= 0) {
            EXPECT_EQ(found->property("tag").toInt(), c.tag);
        }
    }
}

TEST_F(DesignNamesTest, LinkMenuItemsAreNamedAfterTheirHandlers)
{
    open();
    // Two places are cited, 57a and 7b. The menu holds one openpdf1 item and then an Ardexon1 and
    // Zelph1 pair for each place, 1 + 2 * 2 = 5 items, so names repeat within it.
    form->BuildLinkMenu(u"論（大正25，57a）與（大正25，7b）");
    QStringList names;
    for (QAction* a : form->PopupMenu1->actions())
        names << a->objectName();
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("openpdf1"), QStringLiteral("Ardexon1"), QStringLiteral("Zelph1"),
            QStringLiteral("Ardexon1"), QStringLiteral("Zelph1") }));
}
