// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm's whole run: opens the archive it was given, confines itself, answers requests.
#pragma once
#include <QByteArray>

#include <functional>
#include <optional>

namespace vorundel {

// Where a test-built vorundel-chm differs from the product's; the product's main sets none.
struct ChmHelperHooks {
    // Just before chmlib opens the archive, confined as it is then.
    std::function<void()> opening;
    // Asked first for each request once confined: an answer of its own, or nothing for chmlib's.
    std::function<std::optional<QByteArray>(const QByteArray& request)> answer;
    // False: the helper opens the archive and answers, but gives nothing up.
    bool confine = true;
};

int runChmHelper(int argc, char** argv, const ChmHelperHooks& hooks = {});

} // namespace vorundel
