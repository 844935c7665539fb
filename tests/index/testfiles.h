// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the outline tests: UTF-16 byte strings and the nodes of a tree.
#pragma once
#include "index/outline.h"
#include "support/tempfolder.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace vorundel::test {

// Narrow text is the locale's character set; the tests expect UTF-8. Run before main().
inline const bool kUtf8Locale = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}();

inline std::string utf16le(std::u16string_view s, bool mark = false)
{
    std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (const char16_t c : s) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

inline std::string utf16be(std::u16string_view s, bool mark = false)
{
    std::string out = mark ? std::string("\xFE\xFF", 2) : std::string();
    for (const char16_t c : s) {
        out += char(c >> 8);
        out += char(c & 0xFF);
    }
    return out;
}

// (depth, text) of every node in order.
using Nodes = std::vector<std::pair<int, std::u16string>>;

inline Nodes nodesOf(const Outline& tree)
{
    Nodes nodes;
    for (int i = 0; i < tree.count(); ++i)
        nodes.emplace_back(tree.depth(i), std::u16string(tree.text(i)));
    return nodes;
}

} // namespace vorundel::test
