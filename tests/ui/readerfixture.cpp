#include "readerfixture.h"

#include "ui/errorreporter.h"
#include "ui/frame1.h"
#include "ui/outlinemodel.h"

#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace testing_support {

void ReaderTest::SetUp()
{
    vorundel::setErrorSink([this](const QString& m) { errors << m; });
}

void ReaderTest::TearDown()
{
    form.reset();
    vorundel::setErrorSink({});
}

TForm1& ReaderTest::open()
{
    form = std::make_unique<TForm1>(collection.path());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
}

void ReaderTest::close()
{
    form.reset();
}

void ReaderTest::clickNode(int node)
{
    const QModelIndex index = form->outlineModel()->indexOfNode(node);
    ASSERT_TRUE(index.isValid()) << "no node " << node;
    form->tv->scrollTo(index);
    const QRect r = form->tv->visualRect(index);
    QTest::mouseClick(form->tv->viewport(), Qt::LeftButton, {}, r.center());
}

void ReaderTest::clickPage(int x, int y)
{
    QTest::mouseClick(form->Frame11->Image1, Qt::LeftButton, {}, QPoint(x, y));
}

int ReaderTest::hScroll() const
{
    return form->Frame11->horizontalScrollBar()->value();
}

int ReaderTest::vScroll() const
{
    return form->Frame11->verticalScrollBar()->value();
}

int ReaderTest::hMax() const
{
    return form->Frame11->horizontalScrollBar()->maximum();
}

int ReaderTest::vMax() const
{
    return form->Frame11->verticalScrollBar()->maximum();
}

} // namespace testing_support
