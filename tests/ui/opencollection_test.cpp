// SPDX-License-Identifier: GPL-3.0-or-later
// Opening another collection in the window, folders without data.txt, undo of marks, bookmarks,
// the level error's place, and messages held until the window is up.
#include "readerfixture.h"

#include "session/bookmarks.h"
#include "settings/collectionfolder.h"
#include "settings/readerpreferences.h"
#include "ui/collectionchooser.h"
#include "ui/errorreporter.h"
#include "ui/frame1.h"
#include "ui/mainmenu.h"
#include "ui/matchmodel.h"
#include "ui/statusline.h"
#include "ui/windowchrome.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

using namespace vorundel::test;

namespace {

// Drives one window through a change of collection, undo, bookmarks and faulty outlines, and
// checks the window as well as the files left behind. The fixture provides a first collection in
// editor mode, a second without settings and an empty folder; tests reach the window through
// chrome() and answer its folder dialog from a prepared list. Whatever opens a folder must first
// save the collection shown. The last two tests need no window: they replace the error sink and
// must reset it before they return.
const QStringList kFirst = { q("Part"), q("\tOne=p1.jpg"), q("\tTwo=p1.jpg|5|5|"), q("\tThree=p1.jpg") };
// Two nodes against the four of kFirst, so the node count alone tells which collection is shown.
const QStringList kSecond = { q("Other=q1.jpg"), q("Another=q1.jpg") };

class OpenCollectionTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        collection.writeIndex(kFirst);
        collection.addPage(q("p1.jpg"), 1200, 1600);
        // Only the first collection gets this setting, which lets a test see whether editor mode
        // wrongly carries over to the second.
        collection.writeSettings(q("[system]\r\nadmin=1\r\n"));
        second.writeIndex(kSecond);
        second.addPage(q("q1.jpg"), 500, 600);
    }
    // Valid only while a window is open, since it goes through form; the same holds for record().
    vorundel::WindowChrome& chrome() const { return *form->chrome(); }
    QString record(int i) const { return QString::fromStdU16String(std::u16string(form->records[i])); }
    // The folder dialog answers from a list; each question is counted.
    void answerDialogWith(QStringList answers)
    {
        // The lambda is mutable and works on its own copy of the answers, taking one per question.
        // When they run out it returns an empty string, which counts as a cancelled dialog and
        // ends the asking.
        chrome().setFolderDialog([this, answers](QWidget*, const QString&) mutable {
            ++asked;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    void keys(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(target, key, modifiers);
    }

    // Has its own folder, so both collections can be read back from disk in one test.
    Collection second;
    QTemporaryDir empty;
    // Not reset by answerDialogWith(), so a test with several rows sets it to 0 itself.
    int asked = 0;
};

} // namespace

TEST_F(OpenCollectionTest, OpeningAnotherEndsTheFirstAsAtExitAndShowsTheSecond)
{
    open();
    clickNode(1);
    // The mark is still unsaved when the second folder is opened; opening has to write it to the
    // first index.
    clickPage(300, 400);
    chrome().openFolder(second.path());
    // The first collection's mark is in its index, written as at exit.
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ q("Part="), q("\tOne=p1.jpg|300|400|"), q("\tTwo=p1.jpg|5|5|"), q("\tThree=p1.jpg") }));
    // The layout goes into the settings of the collection being left, not into those of the new
    // one.
    EXPECT_TRUE(collection.settingsText().contains(q("tv.width=")));
    // The second is shown as at start-up: its nodes, nothing selected, no page, no marks.
    EXPECT_EQ(form->programFolder(), QDir(second.path()).absolutePath());
    EXPECT_EQ(form->nodes.count(), 2);
    EXPECT_EQ(form->selectedNode(), -1);
    EXPECT_TRUE(control<TFrame1>(*form, "Frame11")->currentImage.isEmpty());
    // The second collection has no admin setting, so the editor mode of the first must be gone.
    EXPECT_FALSE(form->isAdmin);
    EXPECT_TRUE(chrome().status()->editorText().isEmpty());
    clickNode(1);
    EXPECT_EQ(control<TFrame1>(*form, "Frame11")->currentImage, q("q1.jpg"));
    // Node 1 is the second of two, hence "2 / 2".
    EXPECT_EQ(chrome().status()->noteText(), q("2 / 2   q1.jpg"));
    // Remembered: the last one and the first of the recent ones.
    EXPECT_EQ(vorundel::recentCollections().value(0), QDir(second.path()).absolutePath());
    close();
    // No mark was made here, so closing leaves the second index as it was written.
    EXPECT_EQ(second.readIndexLines(), QStringList({ q("Other=q1.jpg"), q("Another=q1.jpg") }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
}

TEST_F(OpenCollectionTest, AFolderWithoutIndexIsToldAndAskedAgain)
{
    open();
    struct Case {
        const char* name;
        QStringList answers;
        bool opensSecond;
        int asked;
    };
    // The empty folder passed to openFolder brings one message and one question. Choosing it again
    // in the dialog brings another of both, hence 2 in the second row. The row that opens the
    // second collection has to be last, because the others expect the four nodes of the first.
    const Case cases[] = {
        { "cancelled: the first stays open", {}, false, 1 },
        { "another folder without data.txt, then cancelled", { empty.path() }, false, 2 },
        { "the second chosen", { second.path() }, true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        asked = 0;
        answerDialogWith(c.answers);
        chrome().openFolder(empty.path());
        EXPECT_EQ(asked, c.asked);
        // Each question is preceded by one message, so both counts are the same.
        ASSERT_EQ(errors.size(), c.asked);
        // The full stop is added when the message is reported; noIndexMessage() comes without one.
        EXPECT_EQ(errors[0], vorundel::CollectionChooser::noIndexMessage(empty.path()) + q("."));
        EXPECT_TRUE(errors[0].contains(QDir(empty.path()).filePath(q("data.txt")))) << errors[0].toStdString();
        EXPECT_EQ(form->nodes.count(), c.opensSecond ? 2 : 4);
    }
}

TEST_F(OpenCollectionTest, FileOpenAndRecentAndADroppedFolder)
{
    open();
    answerDialogWith({ second.path() });
    form->findChild<QAction*>(q("actionOpenFolder"))->trigger();
    EXPECT_EQ(form->nodes.count(), 2);
    // Back through File › Recent collections: the first is the second entry there.
    vorundel::addRecentCollection(collection.path());
    // The collection added last goes to the top, which leaves the first collection as entry 1.
    vorundel::addRecentCollection(second.path());
    QMenu* recent = chrome().menu()->recent;
    // The entries are filled in when the menu is about to show; emitting the signal does this
    // without a popup on the screen.
    emit recent->aboutToShow();
    // The second collection was already opened above and then added again, yet it is listed once.
    ASSERT_EQ(recent->actions().size(), 2);
    recent->actions()[1]->trigger();
    EXPECT_EQ(form->nodes.count(), 4);
    // A folder dropped onto the window.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(second.path()) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form.get(), &drop);
    // Waits with the event loop running, so the folder may also be opened after the drop event has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->nodes.count() == 2; }));
    // A file is not a folder: not taken.
    QMimeData file;
    // Even the index file of a valid collection is refused, already when it is dragged in.
    file.setUrls({ QUrl::fromLocalFile(second.file(q("data.txt"))) });
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(OpenCollectionTest, UndoAndRedoOfMarksThroughTheKeys)
{
    open();
    clickNode(1);
    clickPage(300, 400);
    // No node is clicked in between: the first mark has moved the selection on to node 2, so this
    // one replaces the mark that "Two" already had, and the selection ends on node 3.
    clickPage(50, 60);
    EXPECT_EQ(form->selectedNode(), 3);
    EXPECT_EQ(chrome().status()->editorText(), q("編輯模式 — marks this session: 2"));
    // The focus decides whose undo Ctrl+Z is: that of the marks here, that of the typed text in
    // the search box below.
    control<QTreeView>(*form, "tv")->setFocus();
    keys(control<QTreeView>(*form, "tv"), Qt::Key_Z, Qt::ControlModifier);
    // Undo goes back to another note, so its picture has to be there before the next key.
    ASSERT_TRUE(waitForPicture(*form));
    // The second mark undone: its note selected again, its record as it was.
    EXPECT_EQ(form->selectedNode(), 2);
    // Back to the older mark 5, 5 from the index, not to a record without a mark.
    EXPECT_EQ(record(2), q("p1.jpg|5|5|"));
    EXPECT_EQ(record(1), q("p1.jpg|300|400|"));
    keys(control<QTreeView>(*form, "tv"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->selectedNode(), 1);
    // This note had no mark before, so undo leaves the bare image name.
    EXPECT_EQ(record(1), q("p1.jpg"));
    EXPECT_EQ(chrome().status()->editorText(), q("編輯模式 — marks this session: 0"));
    keys(control<QTreeView>(*form, "tv"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(record(1), q("p1.jpg|300|400|"));
    // In the search box Ctrl+Z is the box's own: the typing is undone, no mark.
    control<QLineEdit>(*form, "TntEdit1")->setFocus();
    QTest::keyClicks(control<QLineEdit>(*form, "TntEdit1"), q("On"));
    keys(control<QLineEdit>(*form, "TntEdit1"), Qt::Key_Z, Qt::ControlModifier);
    // Both letters were typed in one go, and a single undo takes them back together.
    EXPECT_TRUE(control<QLineEdit>(*form, "TntEdit1")->text().isEmpty());
    EXPECT_EQ(record(1), q("p1.jpg|300|400|"));
    close();
    // The saved index shows the state after undo and redo: the mark on "One" is redone, while
    // "Two" keeps its old one.
    EXPECT_EQ(collection.readIndexLines(),
        QStringList({ q("Part="), q("\tOne=p1.jpg|300|400|"), q("\tTwo=p1.jpg|5|5|"), q("\tThree=p1.jpg") }));
}

TEST_F(OpenCollectionTest, BookmarksListedKeptAndDroppedWhenTheTextChanged)
{
    open();
    clickNode(2);
    keys(control<QTreeView>(*form, "tv"), Qt::Key_B, Qt::ControlModifier);
    clickNode(3);
    keys(control<QTreeView>(*form, "tv"), Qt::Key_B, Qt::ControlModifier);
    // With Shift the bookmarks are listed in the list that otherwise shows the search results.
    keys(control<QTreeView>(*form, "tv"), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(form->matchModel()->rowCount(), 2);
    EXPECT_EQ(form->matchModel()->textAt(0), q("Two"));
    EXPECT_EQ(chrome().status()->listText(), q("Bookmarks: 2"));
    // A click on a bookmark shows its note, as a search result does.
    const QRect r = control<QListView>(*form, "lbMatch")->visualRect(form->matchModel()->index(0));
    QTest::mouseClick(control<QListView>(*form, "lbMatch")->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(form->selectedNode(), 2);
    // The bookmarks have to survive the closing, because the next window is compared with them.
    close();
    // The index changed: line 3 now shows another text, line 4 is still "Three".
    collection.writeIndex({ q("Part"), q("\tOne=p1.jpg"), q("\tTwo, renamed=p1.jpg|5|5|"), q("\tThree=p1.jpg") });
    open();
    EXPECT_EQ(chrome().bookmarks().nodes(), std::vector<int>({ 3 }));
    EXPECT_EQ(chrome().status()->noteText(), q("Bookmark dropped: line 3 no longer shows \"Two\"."));
}

TEST_F(OpenCollectionTest, ALevelErrorNamesItsLineAndTheStatusLineKeepsSayingSo)
{
    // The third line jumps from level 0 to level 3. The outline ends before it, so "C" is not
    // shown either, although its own level would be valid.
    collection.writeIndex({ q("A=p1.jpg"), q("B=p1.jpg"), q("\t\t\tToo deep"), q("C") });
    open();
    // Then, in editor mode, that no mark can be kept.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0],
        q("Invalid level (3) for item \"Too deep\" (data.txt, line 3). The outline is shown up to line 2 and will not "
          "be saved."));
    EXPECT_EQ(chrome().status()->outlineText(), q("Outline partial (up to line 2), read-only"));
    // Selecting a note must not replace this text, or the user would no longer see that the
    // outline is incomplete.
    clickNode(1);
    EXPECT_EQ(chrome().status()->outlineText(), q("Outline partial (up to line 2), read-only"));
}

TEST(HeldReports, WaitUntilReleasedAndComeInOrder)
{
    QStringList seen;
    vorundel::setErrorSink([&](const QString& m) { seen << m; });
    // From here on messages are queued, and the sink sees nothing until releaseReports().
    vorundel::holdReports();
    vorundel::reportError(q("first"));
    vorundel::reportError(q("second."));
    EXPECT_TRUE(seen.isEmpty());
    vorundel::releaseReports();
    // "first" gains a full stop, while "second." already has one and does not get another.
    EXPECT_EQ(seen, QStringList({ q("first."), q("second.") }));
    // After the release a message reaches the sink at once, without a further call.
    vorundel::reportError(q("third"));
    EXPECT_EQ(seen.size(), 3);
    // The sink refers to the local list seen, so it must be removed before the function returns.
    vorundel::setErrorSink({});
}

TEST(CollectionChooserTest, AsksUntilAFolderHoldsDataTxt)
{
    QTemporaryDir good, bad;
    // Opening for writing creates an empty file, which is enough to make this a collection. The
    // capital letters show that the name is found regardless of case.
    QFile(good.filePath(q("DATA.TXT"))).open(QIODevice::WriteOnly);
    // A name that merely begins like data.txt must not count.
    QDir(bad.path()).mkdir(q("Data.txt.d"));
    QStringList told;
    vorundel::setErrorSink([&](const QString& m) { told << m; });
    struct Case {
        QString start;
        QStringList answers;
        QString chosen;
        int told;
    };
    // The number told is one message per folder without an index: starting in the bad folder and
    // choosing it once more gives 2 before the good one is taken. An empty start also counts as
    // one. A good start brings neither a message nor a question, and cancelling gives an empty
    // result.
    const Case cases[] = {
        { good.path(), {}, good.path(), 0 },
        { bad.path(), { good.path() }, good.path(), 1 },
        { bad.path(), { bad.path(), good.path() }, good.path(), 2 },
        { bad.path(), {}, QString(), 1 },
        { QString(), {}, QString(), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + " " + c.answers.join(q(",")).toStdString());
        told.clear();
        // A fresh copy for each row, because the dialog function takes its answers out of the
        // list.
        QStringList answers = c.answers;
        const QString chosen = vorundel::CollectionChooser::untilCollection(c.start, nullptr,
            [&](QWidget*, const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(told.size(), c.told);
    }
    // The sink refers to the local list told, which ends with this function.
    vorundel::setErrorSink({});
}
