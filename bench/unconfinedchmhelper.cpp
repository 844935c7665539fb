// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm as it would be without confinement: the yardstick of what confining it costs.
#include "chmhelper/chmserver.h"

int main(int argc, char** argv)
{
    vorundel::ChmHelperHooks hooks;
    hooks.confine = false;
    return vorundel::runChmHelper(argc, argv, hooks);
}
