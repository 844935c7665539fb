// SPDX-License-Identifier: GPL-3.0-or-later
// The collection lock: one holder at a time, gone with its holder, the same lock where no file can be made.
#include "platform/collectionlock.h"

#include "support/childprocess.h"
#include "support/tempfolder.h"

#include <QFile>

#include <memory>

using namespace vorundel;
using namespace vorundel::test;

TEST(CollectionLock, OneHolderAtATimeAndFreeAgainWhenItGoes)
{
    TempFolder folder;
    const QString index = folder.write(QStringLiteral("data.txt"), "A\r\n");
    {
        // flock belongs to the open file, so a second lock in this process is a second holder.
        auto first = std::make_unique<CollectionLock>(index);
        EXPECT_EQ(first->state(), CollectionLock::State::Held);
        EXPECT_EQ(CollectionLock(index).state(), CollectionLock::State::HeldElsewhere);
        EXPECT_EQ(CollectionLock(index, CollectionLock::Create::No).state(), CollectionLock::State::HeldElsewhere);
        first.reset();
        EXPECT_EQ(CollectionLock(index).state(), CollectionLock::State::Held);
    }
    // The lock file stays: deleting it could give two holders two different files.
    EXPECT_TRUE(QFile::exists(CollectionLock::pathFor(index)));

    // Checking for a holder makes no file where there was none.
    TempFolder other;
    const QString fresh = other.write(QStringLiteral("data.txt"), "A\r\n");
    EXPECT_EQ(CollectionLock(fresh, CollectionLock::Create::No).state(), CollectionLock::State::Held);
    EXPECT_EQ(other.entries(), QStringList { QStringLiteral("data.txt") });
}

TEST(CollectionLock, WhereNoLockFileCanBeMadeTheFolderIsLockedByBothSides)
{
    // A read-only medium: the reader can make no lock file, and the tool looks for none.
    TempFolder folder;
    const QString index = folder.write(QStringLiteral("data.txt"), "A\r\n");
    EXPECT_IN_CHILD([&]() -> std::string {
        if (std::string e = mountReadOnly(folder.dir()); !e.empty())
            return e;
        const CollectionLock reader(index);
        if (reader.state() != CollectionLock::State::Held)
            return "the reader got no lock";
        if (CollectionLock(index, CollectionLock::Create::No).state() != CollectionLock::State::HeldElsewhere)
            return "the tool did not see the reader's lock";
        return {};
    });
    EXPECT_FALSE(QFile::exists(CollectionLock::pathFor(index)));
}
