// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile --serve: Qt and fontconfig started once, one fork per picture.
#pragma once
#include "metafilehelper/helperhooks.h"

namespace vorundel {

// The helper's whole run, as main is given its arguments; hooks are a test build's.
int runMetafileHelper(int argc, char** argv, const HelperHooks& hooks = {});

} // namespace vorundel
