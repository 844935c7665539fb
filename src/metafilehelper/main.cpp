// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-metafile: draws WMF and EMF files for the reader, each in a confined process of its
// own under CPU and memory limits, so what a metafile library does wrong ends there.
//   vorundel-metafile --serve      (the reader's end of a SOCK_SEQPACKET socket on fd 3)
#include "metafilehelper/server.h"

int main(int argc, char** argv)
{
    return vorundel::runMetafileHelper(argc, argv);
}
