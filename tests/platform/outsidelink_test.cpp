// SPDX-License-Identifier: GPL-3.0-or-later
// Links judged by where they lead: inside the folder that holds them (subfolders too), or out of it.
#include "platform/outsidelink.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorundel;
using vorundel::test::TempFolder;

namespace fs = std::filesystem;

TEST(OutsideLink, OnlyALinkLeadingOutOfItsFolderGivesItsTarget)
{
    // root/outside.txt, root/c/ the collection with c/sub/inside.txt.
    TempFolder root;
    root.write(QStringLiteral("outside.txt"), "x");
    fs::create_directories(root / "c/sub");
    vorundel::test::writeBytes(root / "c/sub/inside.txt", "x");
    vorundel::test::writeBytes(root / "c/plain", "x");
    const fs::path real = fs::canonical(root.dir());
    struct Case {
        const char* name;
        const char* link; // target of c/f; nullptr: c/plain is asked about instead
        const char* outside; // expected, under the canonical root; "" for inside
    };
    const Case cases[] = {
        { "not a link", nullptr, "" },
        { "into a subfolder", "sub/inside.txt", "" },
        { "dangling, inside", "sub/missing.txt", "" },
        { "up and back in", "../c/sub/inside.txt", "" },
        { "up and out", "../outside.txt", "outside.txt" },
        { "absolute, out", "@/outside.txt", "outside.txt" },
        { "dangling, out into a folder that does not exist", "../.config/autostart/x.desktop",
            ".config/autostart/x.desktop" },
        { "a chain whose last link leads out", "chain", "elsewhere.txt" },
        { "the folder's own parent", "..", "." },
    };
    fs::create_symlink("../elsewhere.txt", root / "c/chain");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = root / "c/f";
        fs::remove(f);
        QString asked = QString::fromStdString((root / "c/plain").string());
        if (c.link) {
            const std::string target = c.link[0] == '@' ? real.string() + (c.link + 1) : c.link;
            fs::create_symlink(target, f);
            asked = QString::fromStdString(f.string());
        }
        const fs::path outside = std::string(c.outside) == "." ? real : real / c.outside;
        const QString expected = *c.outside ? QString::fromStdString(outside.string()) : QString();
        EXPECT_EQ(linkTargetOutsideFolder(asked), expected);
    }
}
