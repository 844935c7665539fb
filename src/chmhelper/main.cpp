// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm: reads one CHM file with chmlib for the reader, so that a damaged file that makes
// chmlib crash ends this process and not the reader, and code run inside chmlib can reach nothing
// but the file and the socket.
//   vorundel-chm READER-PID     (the socket on standard input, the archive open on fd 3)
#include "chmhelper/chmserver.h"

int main(int argc, char** argv)
{
    return vorundel::runChmHelper(argc, argv);
}
