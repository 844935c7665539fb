// SPDX-License-Identifier: GPL-3.0-or-later
// Carrying out a document command: help topics in the help window, everything else on the desktop.
#pragma once
#include <QString>

namespace vorundel {

struct DocumentCommand;

// Help topics go to the shared help window, everything else through the desktop's opener;
// relative files resolve against programFolder.
void openDocument(const DocumentCommand& command, const QString& programFolder);

} // namespace vorundel
