// SPDX-License-Identifier: GPL-3.0-or-later
// A spare: the process the next picture is drawn in, forked from the server and warmed up before
// it is asked for, so neither the fork nor the warming-up costs the picture any time; confined
// once warm, before its request comes.
#pragma once
#include "metafilehelper/helperhooks.h"
#include "platform/posixfile.h"

#include <QByteArray>

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace vorundel {

// The server's messages to a spare (the picture's request, text runs to draw ahead) start so.
enum class SpareMessage : std::uint32_t { request = 1, textRuns = 2 };

QByteArray spareMessage(SpareMessage type, const QByteArray& body);

struct Spare {
    pid_t pid = -1;
    FileDescriptor socket; // the server's end; the spare's own ends when the process does

    bool isRunning() const { return pid > 0; }
};

// Loads fonts and the drawing code once, so every fork finds them ready rather than each one
// matching the families metafiles name most against fontconfig again.
void warmUp();

// Forks a spare, its pixel buffer made pixelBytes large; the server's other ends (closeInSpare)
// are not the spare's to hold. A spare that cannot be forked is not running.
Spare forkSpare(const std::vector<int>& closeInSpare, qint64 pixelBytes, const HelperHooks& hooks);

} // namespace vorundel
