// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: topics of a real CHM with their text, pictures and links, history, and its messages.
#include "help/helpwindow.h"
#include "support/text.h"

#include "helpfixture.h"
#include "platform/launcher.h"
#include "support/recordinglauncher.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

using namespace vorundel;
using vorundel::test::RecordingLauncher;

namespace {

// Drives one help window over a real CHM and checks what a reader would see: page text, title,
// pictures, messages and the state of the Back and Forward buttons. The base fixture provides the
// window, its browser and the books; this class adds the two buttons and a launcher that records
// commands instead of running them. Tests open topics with showTopic() or emit the browser's
// anchorClicked as a click would, then compare the text and recorder.started.
class HelpWindowTest : public HelpWindowFixture {
protected:
    void SetUp() override
    {
        HelpWindowFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the window is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The launcher is set for the whole program and points into this fixture, so TearDown must
        // take it back.
        setLauncher(&recorder);
        back = child<QAbstractButton>("helpBack");
        forward = child<QAbstractButton>("helpForward");
        ASSERT_TRUE(back && forward);
    }
    // GoogleTest calls this even when SetUp skipped or failed, so it must work without the buttons
    // having been found. The launcher is reset first, while the recorder still exists.
    void TearDown() override
    {
        setLauncher(nullptr);
        HelpWindowFixture::TearDown();
    }

    // Holds each started command as a list, the program first and then its arguments.
    RecordingLauncher recorder;
    QAbstractButton* back = nullptr;
    QAbstractButton* forward = nullptr;
};

// What a screen reader says of each part of the window: a name for every field, list and the page.
TEST_F(HelpWindowTest, EveryFieldListAndThePageHasAnAccessibleName)
{
    // These are object names; renaming a widget in the window breaks the lookup here.
    for (const char* name : { "helpBrowser", "helpContentsFilter", "helpContents", "helpIndexFilter", "helpIndex",
             "helpIndexTopics", "helpSearchText", "helpSearchResults", "helpFindText", "helpCitingNotes" }) {
        SCOPED_TRACE(name);
        QWidget* widget = child<QWidget>(name);
        ASSERT_NE(widget, nullptr);
        // The interface belongs to Qt and must not be deleted.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    }
}

TEST_F(HelpWindowTest, ShowsEachTopicInItsOwnCharset)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    EXPECT_TRUE(text().contains(helpbook::kTopic57a)) << text().toStdString();
    // The title comes from the book, not from the topic or the file name.
    EXPECT_EQ(window->windowTitle(), helpbook::kTitle);
    EXPECT_EQ(window->objectName(), QStringLiteral("helpWindow"));
    window->showTopic(book.chm, QStringLiteral("T250102c.htm"));
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text().toStdString(); // Big5
}

TEST_F(HelpWindowTest, TopicNamesMatchWithoutRegardToCase)
{
    // The archive's own spelling is T250102c.htm.
    window->showTopic(book.chm, QStringLiteral("t250102C.HTM"));
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text().toStdString();
}

TEST_F(HelpWindowTest, PicturesLoadFromTheArchiveRelativeToTheTopic)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/dot.png")));
    // Checked first, because value<QImage>() of any other type would just give a null image.
    ASSERT_EQ(picture.typeId(), QMetaType::QImage);
    EXPECT_EQ(picture.value<QImage>().size(), book.picture.size());
    EXPECT_EQ(picture.value<QImage>().pixelColor(0, 0), QColor(Qt::red));
    // The page itself asks through its document, relative to the topic shown.
    EXPECT_FALSE(browser->document()
                     ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/dot.png")))
                     .value<QImage>()
                     .isNull());

    // In a subfolder, "../img/dot.png" is the same picture; "img/dot.png" would not be.
    browser->followLink(QUrl(QStringLiteral("sub/appendix.htm")));
    // Must hold before the next checks, which depend on the page now being in "/sub/".
    ASSERT_TRUE(text().contains(helpbook::kSubTopic)) << text().toStdString();
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("../img/dot.png")))
                     .value<QImage>()
                     .isNull());
    // From "/sub/" this name means "/sub/img/dot.png", which the archive does not have.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/dot.png"))).isValid());
}

TEST_F(HelpWindowTest, NothingLoadsFromTheDiskOrTheNetwork)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    const QString onDisk = QFileInfo(book.chm).dir().filePath(QStringLiteral("../src/img/dot.png"));
    // The file must really be there, or the refusal below would prove nothing.
    ASSERT_TRUE(QFile::exists(onDisk));
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(onDisk)).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.org/a.png")))
                     .isValid());
}

// The history grows to 57a, 102c; Back and Forward move within it. After going back, the link to
// the appendix replaces 102c, and showTopic() adds 102c behind it, so the last Back lands on the
// appendix.
TEST_F(HelpWindowTest, LinksStayInTheWindowAndHistoryGoesBackAndForth)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    EXPECT_FALSE(back->isEnabled());
    emit browser->anchorClicked(QUrl(QStringLiteral("T250102c.htm")));
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text().toStdString();
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    back->click();
    EXPECT_TRUE(text().contains(helpbook::kTopic57a)) << text().toStdString();
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());

    forward->click();
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text().toStdString();
    EXPECT_FALSE(forward->isEnabled());
    // Links within the book must not start any program.
    EXPECT_TRUE(recorder.started.isEmpty());

    // A new link after going back drops what lay ahead.
    back->click();
    emit browser->anchorClicked(QUrl(QStringLiteral("sub/appendix.htm")));
    EXPECT_FALSE(forward->isEnabled());
    // The same window serves the next link from the menu, as a new step in its history.
    window->showTopic(book.chm, QStringLiteral("T250102c.htm"));
    back->click();
    EXPECT_TRUE(text().contains(helpbook::kSubTopic)) << text().toStdString();
}

// Both prefixes with the book's own file name lead to a topic in this window, in a subfolder too,
// and nothing is handed to the desktop.
TEST_F(HelpWindowTest, HelpFileStyleSelfLinksAreTopicsToo)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    emit browser->anchorClicked(QUrl(QStringLiteral("ms-its:T25n1509.chm::/T250102c.htm")));
    EXPECT_TRUE(text().contains(helpbook::kTopic102c)) << text().toStdString();
    emit browser->anchorClicked(QUrl(QStringLiteral("mk:@MSITStore:T25n1509.chm::/sub/appendix.htm")));
    EXPECT_TRUE(text().contains(helpbook::kSubTopic)) << text().toStdString();
    EXPECT_TRUE(recorder.started.isEmpty());
}

TEST_F(HelpWindowTest, WebLinksOpenOnTheDesktop)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    emit browser->anchorClicked(QUrl(QStringLiteral("http://example.org/canon?p=57")));
    // One command with the address as a single argument, its query string intact.
    const QList<QStringList> expected { { QStringLiteral("xdg-open"),
        QStringLiteral("http://example.org/canon?p=57") } };
    EXPECT_EQ(recorder.started, expected);
    EXPECT_TRUE(text().contains(helpbook::kTopic57a)) << "the topic shown stays";
    // A link that leaves the book is no step in the history.
    EXPECT_FALSE(back->isEnabled());
    emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    // Still the one command from before: a file link is neither opened on the desktop nor shown in
    // the window.
    EXPECT_EQ(recorder.started.size(), 1);
    EXPECT_TRUE(text().contains(helpbook::kTopic57a));
}

// The failed topic takes its own place in the history, which is why Back returns to 57a and not to
// something before it.
TEST_F(HelpWindowTest, AMissingTopicIsReportedAndBackReturns)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    window->showTopic(book.chm, QStringLiteral("T250999a.htm"));
    // The topic is named as it was asked for, the file with its full path.
    EXPECT_EQ(message(), QStringLiteral("Topic \"T250999a.htm\" is not in \"%1\".").arg(book.chm));
    back->click();
    EXPECT_TRUE(text().contains(helpbook::kTopic57a)) << text().toStdString();
}

TEST_F(HelpWindowTest, AMissingFileIsReportedAndTitledByItsName)
{
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    const QString missing = QFileInfo(book.chm).dir().filePath(QStringLiteral("T25n9999.chm"));
    // Even a file that cannot be opened replaces the current book, and with it the title and the
    // history.
    window->showTopic(missing, QStringLiteral("T250057a.htm"));
    EXPECT_EQ(text(), QStringLiteral("Cannot open help file \"%1\".").arg(missing));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("T25n9999.chm"));
    EXPECT_FALSE(back->isEnabled()) << "history of another file is gone";
}

TEST_F(HelpWindowTest, AnotherFileWithTheSameTopicNamesShowsItsOwnTopics)
{
    // Both books are asked for this same relative address, so a picture cached under it could show
    // up in the wrong book.
    const QUrl picture(QStringLiteral("img/dot.png"));
    window->showTopic(book.chm, QStringLiteral("T250057a.htm"));
    // Puts the picture into the document's cache, without which the last check could not tell
    // whether the cache was emptied.
    ASSERT_FALSE(browser->document()->resource(QTextDocument::ImageResource, picture).value<QImage>().isNull());
    window->showTopic(book.otherChm, QStringLiteral("T250057a.htm"));
    EXPECT_TRUE(text().contains(QStringLiteral("other book 57a"))) << text().toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Other"));
    // Opening another book starts a new history, although the topic has the same name.
    EXPECT_FALSE(back->isEnabled());
    // Nothing of the first book lingers in the page's resource cache.
    EXPECT_TRUE(browser->document()->resource(QTextDocument::ImageResource, picture).value<QImage>().isNull());
}

} // namespace
