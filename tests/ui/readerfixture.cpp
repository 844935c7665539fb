// SPDX-License-Identifier: GPL-3.0-or-later
#include "readerfixture.h"

#include "ui/errorreporter.h"
#include "ui/frame1.h"
#include "ui/outlinemodel.h"
#include "ui/pagedecoder.h"
#include "ui/savefailuredialog.h"

#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace vorundel::test {

// Drives a reader window inside the test process with simulated clicks, and waits for the decoder
// behind it. SetUp() routes errors and save questions into lists before a window exists, open()
// builds the window, and the click helpers wait on the decoder's pending pages. TearDown() undoes
// this in the opposite order.
bool waitForPicture(TForm1& form, int timeoutMs)
{
    return QTest::qWaitFor([&] { return form.pageDecoder()->pending().isEmpty(); }, timeoutMs);
}

bool waitForReadAhead(TForm1& form, int timeoutMs)
{
    return QTest::qWaitFor([&] { return form.pageDecoder()->isIdle(); }, timeoutMs);
}

void ReaderTest::SetUp()
{
    // Both handlers capture this, so they have to be removed before the fixture goes.
    vorundel::setErrorSink([this](const QString& m) { errors << m; });
    vorundel::setSaveFailureAnswerer([this](const QString& question) {
        questions << question;
        return vorundel::SaveFailureAnswer {};
    });
}

void ReaderTest::TearDown()
{
    // The window is destroyed first, so that what it reports while closing still reaches the
    // lists.
    form.reset();
    vorundel::setErrorSink({});
    vorundel::setSaveFailureAnswerer({});
}

TForm1& ReaderTest::open()
{
    // The new window is built before the assignment destroys an old one; call close() first to
    // reopen.
    form = std::make_unique<TForm1>(collection.path());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
}

void ReaderTest::close()
{
    form.reset();
}

void ReaderTest::clickNode(int node, Wait wait)
{
    const QModelIndex index = form->outlineModel()->indexOfNode(node);
    ASSERT_TRUE(index.isValid()) << "no node " << node;
    // visualRect() gives viewport coordinates, so the row must be scrolled into view before its
    // centre can be clicked.
    control<QTreeView>(*form, "tv")->scrollTo(index);
    const QRect r = control<QTreeView>(*form, "tv")->visualRect(index);
    QTest::mouseClick(control<QTreeView>(*form, "tv")->viewport(), Qt::LeftButton, {}, r.center());
    if (wait == Wait::forPicture) {
        EXPECT_TRUE(waitForPicture(*form)) << "the page of node " << node << " did not come";
    }
}

void ReaderTest::clickPage(int x, int y)
{
    QTest::mouseClick(control<TFrame1>(*form, "Frame11")->Image1, Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_TRUE(waitForPicture(*form)) << "the next note's page did not come";
}

int ReaderTest::hScroll() const
{
    return control<TFrame1>(*form, "Frame11")->horizontalScrollBar()->value();
}

int ReaderTest::vScroll() const
{
    return control<TFrame1>(*form, "Frame11")->verticalScrollBar()->value();
}

int ReaderTest::hMax() const
{
    return control<TFrame1>(*form, "Frame11")->horizontalScrollBar()->maximum();
}

int ReaderTest::vMax() const
{
    return control<TFrame1>(*form, "Frame11")->verticalScrollBar()->maximum();
}

} // namespace vorundel::test
