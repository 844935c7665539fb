// SPDX-License-Identifier: GPL-3.0-or-later
// The question at exit when the index could not be saved: Retry, Save a copy elsewhere…, Discard.
#pragma once
#include "session/collectionsession.h"

#include <QString>

#include <functional>

namespace vorundel {

// Shows the question; "Save a copy elsewhere…" asks for the file with a file dialog.
SaveFailureAnswer askAfterFailedSave(const QString& question);

// Tests answer instead of the dialog; an empty function restores it.
void setSaveFailureAnswerer(std::function<SaveFailureAnswer(const QString&)> answerer);

} // namespace vorundel
