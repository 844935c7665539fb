// SPDX-License-Identifier: GPL-3.0-or-later
// The A3 600 dpi scans the page benchmarks share, generated once into the benchmark data folder.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace benchdata {

std::string dataRoot(); // $VORUNDEL_BENCH_DATA, else the build's bench-data folder
const std::string& a3Scan(bool colour);
inline std::string a4Scan(bool colour)
{
    return dataRoot() + (colour ? "/scans/colour.jpg" : "/scans/grey.jpg");
}

// A collection in the scratch folder: one note per entry (title, image name, spot); every image
// name is a link to the scan given for it. Returns its folder.
struct Note {
    std::string title, image;
    int x, y;
    std::string scan;
};
std::string makeCollection(const std::string& name, const std::vector<Note>& notes);

// Runs the event loop until done() holds; false after timeoutMs.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace benchdata
