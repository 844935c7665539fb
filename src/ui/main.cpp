// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the reader.
#include "ui/startup.h"

int main(int argc, char** argv)
{
    return vorundel::runReader(argc, argv);
}
