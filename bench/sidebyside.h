// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring two ways of doing one thing side by side, and the libjpeg-turbo decode pages are held to.
#pragma once
#include <turbojpeg.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchdata {

// The whole file with one read, into memory that is not initialised first.
std::unique_ptr<unsigned char[]> readAll(const std::string& path, std::size_t& size);

// The limit: the file read and decoded by libjpeg-turbo into fresh memory. Null on success, else
// what failed.
const char* tjDecodeOnce(tjhandle tj, const std::string& path, int pixelFormat);

double median(std::vector<double> values);

// Two ways of doing one thing, both in every iteration, in turns (the order changing each time),
// so that the machine's changes of pace (seconds long on a shared host) meet both alike. Each
// side's median is a counter, in milliseconds, under its name; "ratio" is the median of the
// iterations' first / second, each pair taken at one moment (the medians of the two sides, taken
// apart, may come from different paces). A side returns null, or what failed.
void inTurns(benchmark::State& state, const char* firstName, const std::function<const char*()>& first,
    const char* secondName, const std::function<const char*()>& second);

} // namespace benchdata
