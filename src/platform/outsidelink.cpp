// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/outsidelink.h"

#include <QDir>
#include <QFileInfo>

namespace vorundel {

namespace {

// The canonical form of a path that may not exist: its deepest existing folder made canonical,
// the rest appended as written.
QString canonicalOrNearest(const QString& path)
{
    QString rest;
    QFileInfo at(QDir::cleanPath(path));
    for (int depth = 0; depth < 256; ++depth) {
        const QString canonical = at.canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        if (at.isRoot() || at.fileName().isEmpty())
            break;
        rest = rest.isEmpty() ? at.fileName() : at.fileName() + QLatin1Char('/') + rest;
        at = QFileInfo(at.absolutePath());
    }
    return QDir::cleanPath(path);
}

} // namespace

QString linkTargetOutsideFolder(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return {};
    const QString folder = QFileInfo(link.absolutePath()).canonicalFilePath();
    QString target = link.canonicalFilePath();
    if (target.isEmpty()) {
        // Dangling, or a loop: where the last link of the chain points.
        QFileInfo last = link;
        for (int hops = 0; hops < 40 && last.isSymLink(); ++hops)
            last = QFileInfo(last.symLinkTarget());
        target = canonicalOrNearest(last.absoluteFilePath());
    }
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!folder.isEmpty() && target.startsWith(inside))
        return {};
    return target;
}

} // namespace vorundel
