// SPDX-License-Identifier: GPL-3.0-or-later
// A folder named relative to where the reader was started is that folder, opened and remembered.
#include "collection.h"

#include "settings/collectionfolder.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vorundel::test;

// Starts the reader as a separate process, because a relative folder depends on the working
// directory of the process. Each case names the same collection from another starting place: for a
// collection /tmp/x these are x from /tmp, ./ from /tmp/x, and ../../x from /tmp/x/img. The child
// opens the folder and closes again, after which the remembered folder must be the full canonical
// path.
TEST(StartFolderTest, ARelativeFolderIsTakenFromWhereTheReaderStarted)
{
    Collection collection;
    collection.writeIndex({ QStringLiteral("Head"), QStringLiteral("\tNote=p.jpg|1|2|") });
    const QDir collectionDir(collection.path());
    QDir parent = collectionDir;
    ASSERT_TRUE(parent.cdUp());
    struct Case {
        const char* name;
        QString startIn;
        QString argument;
    };
    const Case cases[] = {
        { "beside it", parent.path(), collectionDir.dirName() },
        { "inside it, with a trailing slash and a dot", collection.path(), QStringLiteral("./") },
        { "through a parent", collection.path() + QStringLiteral("/img"),
            QStringLiteral("../../") + collectionDir.dirName() },
    };
    // The third case starts in this folder, so it must exist before the process does.
    QDir().mkpath(collection.file(QStringLiteral("img")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder remembered from the round before could otherwise satisfy the check on its own.
        QFile::remove(vorundel::readerConfigPath());
        QProcess reader;
        reader.setWorkingDirectory(c.startIn);
        reader.start(QStringLiteral(VORUNDEL_BUILD_DIR "/readerchild"),
            { c.argument, QStringLiteral("--then"), QStringLiteral("close") });
        ASSERT_TRUE(reader.waitForFinished(20000));
        const QByteArray out = reader.readAllStandardOutput();
        EXPECT_EQ(out, "ready\n") << "the collection opened without a message";
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        const QString last = vorundel::IniFile(vorundel::readerConfigPath())
                                 .ReadString(QStringLiteral("reader"), QStringLiteral("last"), QString());
        EXPECT_EQ(last, QFileInfo(collection.path()).canonicalFilePath());
        // The exit wrote the index of that folder back.
        EXPECT_TRUE(collection.readIndexBytes().startsWith("\xFF\xFE"));
        // Closing rewrote Head with a record, so each round gets the index in its first form
        // again.
        collection.writeIndex({ QStringLiteral("Head"), QStringLiteral("\tNote=p.jpg|1|2|") });
    }
}
