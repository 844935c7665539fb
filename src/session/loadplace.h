// SPDX-License-Identifier: GPL-3.0-or-later
// Where in the index a load stopped, added to its message: the file, the line, what is shown.
#pragma once
#include "index/outline.h"

#include <QCoreApplication>
#include <QString>

namespace vorundel {

class LoadPlace {
    Q_DECLARE_TR_FUNCTIONS(LoadPlace)
public:
    // After a load that stopped part-way through the file (a level error), message followed by
    // "(data.txt, line 3). The outline is shown up to line 2 and will not be saved."; any other
    // message as it is.
    static QString told(const QString& message, const Outline& tree, const QString& indexPath);
    // The status line's lasting notice of such an outline; empty for a whole one.
    static QString notice(const Outline& tree);
};

} // namespace vorundel
