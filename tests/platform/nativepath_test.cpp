// SPDX-License-Identifier: GPL-3.0-or-later
// Stored paths with either separator turned into native ones.
#include "platform/nativepath.h"

#include <gtest/gtest.h>

using namespace vorundel;

TEST(NativePath, BothSeparatorsSeparateFolders)
{
    // Separators are replaced one for one and may be mixed in a path, so a trailing one stays
    // ("img\" gives "img/") and an empty path stays empty.
    const struct {
        const char* stored;
        const char* native;
    } cases[] = {
        { "img\\A\\A1.jpg", "img/A/A1.jpg" },
        { "img/A\\A1.jpg", "img/A/A1.jpg" },
        { "img\\", "img/" },
        { "A1.jpg", "A1.jpg" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(nativePath(QString::fromUtf8(c.stored)), QString::fromUtf8(c.native)) << c.stored;
}
