// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the journal could not take, kept in the user's data folder, one file per session.
#pragma once
#include "platform/posixfile.h"

#include <QString>

#include <string>

namespace vorundel {

// <data>/vorundel/rescued/<collection folder's name>-YYYYMMDD-HHMMSS.marks, in the journal's line
// format: copied beside the index as data.txt.marks, it is applied at the next start.
class RescuedMarks {
public:
    explicit RescuedMarks(const QString& collectionFolder);
    RescuedMarks(const RescuedMarks&) = delete;
    RescuedMarks& operator=(const RescuedMarks&) = delete;

    // The file, named at the first keep().
    const QString& path() const { return path_; }
    // Appends one journal line and syncs it; false when the file cannot be written.
    bool keep(const std::string& line);

private:
    QString collectionName_;
    QString path_;
    FileDescriptor fd_;
};

} // namespace vorundel
