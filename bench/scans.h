// SPDX-License-Identifier: GPL-3.0-or-later
// The A3 600 dpi scans the page benchmarks share, generated once into the benchmark data folder.
#pragma once
#include <string>

namespace benchdata {

std::string dataRoot(); // $VORUNDEL_BENCH_DATA, else the build's bench-data folder
const std::string& a3Scan(bool colour);
inline std::string a4Scan(bool colour)
{
    return dataRoot() + (colour ? "/scans/colour.jpg" : "/scans/grey.jpg");
}

} // namespace benchdata
