// SPDX-License-Identifier: GPL-3.0-or-later
// A launcher that records what the reader would start instead of starting it.
#pragma once
#include "platform/launcher.h"

#include <QList>
#include <QStringList>

namespace vorundel::test {

// Each start as one list: the program, then its arguments.
class RecordingLauncher final : public Launcher {
public:
    void start(const QString& program, const QStringList& arguments) override
    {
        started << (QStringList { program } + arguments);
    }
    QList<QStringList> started;
};

} // namespace vorundel::test
