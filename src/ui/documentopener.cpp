// SPDX-License-Identifier: GPL-3.0-or-later
// Document commands carried out: the help window or the desktop's opener.
#include "ui/documentopener.h"

#include "help/helpwindow.h"
#include "links/documentcommand.h"
#include "platform/launcher.h"

namespace vorundel {

void openDocument(const DocumentCommand& command, const QString& programFolder)
{
    switch (command.kind) {
    case DocumentCommand::Kind::HelpTopic:
        HelpWindow::shared()->showTopic(command.resolvedTarget(programFolder), command.topic);
        return;
    case DocumentCommand::Kind::Start: openWithDesktop(command.resolvedTarget(programFolder)); return;
    }
}

} // namespace vorundel
