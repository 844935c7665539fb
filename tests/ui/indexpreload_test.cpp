// SPDX-License-Identifier: GPL-3.0-or-later
// The index read ahead of the main window gives the window exactly what its own load would: the
// same nodes, records and messages, and a failed load is still never written back.
#include "readerfixture.h"

#include "session/indexpreload.h"
#include "ui/outlinemodel.h"

#include <QDir>

using namespace vorundel::test;

namespace {

// Opens each index twice from the same bytes on disk, once with the window's own load and once
// with an IndexPreload handed to its constructor, and compares what the window held and what it
// left behind. openAndClose collects messages, nodes, records and tree rows while the window is
// open, then closes it and reads the file again. It restores the old bytes at the end, so the
// second run starts where the first did.
struct Opened {
    QStringList errors;
    int nodes;
    QStringList records;
    QStringList tree; // what the tree view is given: each row's text, indented by its depth
    QByteArray written;
};

// Visits depth first, a row before its children, so that both the order and the nesting show in a
// flat list: "Head" with child "A" and grandchild "A1" gives "Head", "\tA", "\t\tA1".
void walk(const QAbstractItemModel& model, const QModelIndex& parent, int depth, QStringList& out)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out << QString(depth, QLatin1Char('\t')) + index.data().toString();
        walk(model, index, depth + 1, out);
    }
}

class IndexPreloadTest : public ReaderTest {
protected:
    Opened openAndClose(bool preload)
    {
        // Messages pile up in the fixture, so without this the second run would also report those
        // of the first.
        errors.clear();
        const QByteArray before = collection.readIndexBytes();
        if (preload)
            form = std::make_unique<TForm1>(collection.path(),
                std::make_unique<vorundel::IndexPreload>(
                    QDir(collection.path()).absoluteFilePath(QStringLiteral("data.txt"))));
        else
            form = std::make_unique<TForm1>(collection.path());
        // The messages are copied here, so one raised while closing is not part of the result.
        Opened o { errors, form->nodes.count(), {}, {}, {} };
        for (int i = 0; i < form->records.size(); ++i)
            o.records << QString::fromStdU16String(std::u16string(form->records[i]));
        walk(*form->outlineModel(), {}, 0, o.tree);
        // Closing may rewrite the index, so the records and the tree are read before it and the
        // written bytes after it.
        close();
        o.written = collection.readIndexBytes();
        collection.writeFile(QStringLiteral("data.txt"), before); // the next open sees the same file
        return o;
    }
};

} // namespace

TEST_F(IndexPreloadTest, GivesWhatTheWindowsOwnLoadGives)
{
    struct Case {
        const char* name;
        QStringList index;
    };
    const Case cases[] = {
        { "notes and headings",
            { QStringLiteral("Head"), QStringLiteral("\tA=p1.jpg|1|2|"), QStringLiteral("\t\tA1"),
                QStringLiteral("\tB"), QStringLiteral("Second"), QStringLiteral("\tC=p2.jpg") } },
        { "an invalid level stops the load",
            { QStringLiteral("A=p.jpg"), QStringLiteral("\t\t\tToo deep"), QStringLiteral("C") } },
        { "an empty index", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        collection.writeIndex(c.index);
        const Opened own = openAndClose(false);
        const Opened read = openAndClose(true);
        EXPECT_EQ(read.errors, own.errors);
        EXPECT_EQ(read.nodes, own.nodes);
        EXPECT_EQ(read.records, own.records);
        EXPECT_EQ(read.tree, own.tree);
        EXPECT_EQ(read.written, own.written);
    }
}

TEST_F(IndexPreloadTest, AMissingIndexIsReportedByTheWindow)
{
    // No index is written first in this test. Exactly one message is expected, so the preload and
    // the window may not both report the failure.
    const Opened read = openAndClose(true);
    ASSERT_EQ(read.errors.size(), 1);
    EXPECT_TRUE(read.errors[0].startsWith(QStringLiteral("Cannot open file \""))) << read.errors[0].toStdString();
    EXPECT_EQ(read.nodes, 0);
}
