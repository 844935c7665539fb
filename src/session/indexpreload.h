// SPDX-License-Identifier: GPL-3.0-or-later
// The index file read and split on a helper thread while the splash paints, for FormCreate to take.
#pragma once
#include "index/outline.h"
#include "index/records.h"
#include "platform/filestamp.h"
#include "platform/sidethread.h"

#include <QString>

#include <exception>
#include <optional>

namespace vorundel {

class IndexPreload {
public:
    explicit IndexPreload(const QString& path); // starts reading at once
    ~IndexPreload(); // waits for the thread

    struct Loaded {
        Outline nodes; // what was read, also when the load failed part-way
        Records records;
        std::exception_ptr loadError; // each failure goes where that step reports it
        std::exception_ptr splitError;
        std::optional<FileStamp> stamp; // the file as it was just before it was read
    };

    const QString& path() const { return path_; }
    Loaded take(); // waits for the load; once only

private:
    QString path_;
    Loaded loaded_;
    SideThread thread_;
};

} // namespace vorundel
