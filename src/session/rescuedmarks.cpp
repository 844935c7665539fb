// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/rescuedmarks.h"

#include "platform/configdir.h"
#include "platform/folder.h"
#include "platform/regularfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vorundel {

// Appends journal lines to a file that is named and opened only when the first line arrives, so a
// session with nothing to rescue creates none. The descriptor then stays open for later lines.
RescuedMarks::RescuedMarks(const QString& collectionFolder)
    : collectionName_(QFileInfo(collectionFolder).fileName())
{
}

bool RescuedMarks::keep(const std::string& line)
{
    if (!fd_.isOpen()) {
        // The name is made once, so a retry after a failure appends to the same file.
        if (path_.isEmpty())
            path_ = userDataDir() + QStringLiteral("/vorundel/rescued/")
                + (collectionName_.isEmpty() ? QStringLiteral("collection") : collectionName_) + QLatin1Char('-')
                + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".marks");
        if (!makeFoldersFor(path_, 0700))
            return false;
        OpenedFile opened
            = openRegularFile(path_, { .access = OpenOptions::Access::Append, .create = true, .followLink = false });
        if (!opened.isOpen())
            return false;
        fd_ = std::move(opened.fd);
        // Makes the new file's folder entry durable too, as syncing the data alone may not.
        syncFolderOf(path_);
    }
    if (writeAll(fd_.get(), line.data(), line.size()) != 0 || syncFileData(fd_.get()) != 0) {
        // Closed so that the next keep() opens the file afresh.
        fd_.close();
        return false;
    }
    return true;
}

} // namespace vorundel
