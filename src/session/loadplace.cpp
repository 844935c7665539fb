// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/loadplace.h"

#include <QFileInfo>

namespace vorundel {

namespace {

// A load stops part-way only at a line deeper than it may be; the lines before it are the nodes
// made (a file that cannot be opened or read leaves none).
bool stoppedPartWay(const Outline& tree)
{
    return !tree.loadCompleted() && tree.count() > 0;
}

} // namespace

QString LoadPlace::told(const QString& message, const Outline& tree, const QString& indexPath)
{
    if (!stoppedPartWay(tree))
        return message;
    const int shown = tree.count();
    return tr("%1 (%2, line %3). The outline is shown up to line %4 and will not be saved.")
        .arg(message, QFileInfo(indexPath).fileName())
        .arg(shown + 1)
        .arg(shown);
}

QString LoadPlace::notice(const Outline& tree)
{
    if (!stoppedPartWay(tree))
        return {};
    return tr("Outline partial (up to line %1), read-only").arg(tree.count());
}

} // namespace vorundel
