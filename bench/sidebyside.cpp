// SPDX-License-Identifier: GPL-3.0-or-later
#include "sidebyside.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace benchdata {

// The whole file with one read, into memory that is not initialised first.
std::unique_ptr<unsigned char[]> readAll(const std::string& path, std::size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st { };
    if (fd < 0 || ::fstat(fd, &st) != 0)
        throw std::runtime_error("cannot open " + path);
    size = std::size_t(st.st_size);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 2]);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.get() + got, size - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    size = got;
    return bytes;
}

// The limit: the file read and decoded by libjpeg-turbo into fresh memory. Null on success, else
// what failed.
const char* tjDecodeOnce(tjhandle tj, const std::string& path, int pixelFormat)
{
    std::size_t size = 0;
    const auto jpeg = readAll(path, size);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj, jpeg.get(), (unsigned long)size, &width, &height, &subsampling, &colourspace))
        return "tjDecompressHeader3 failed";
    const int pitch = width * tjPixelSize[pixelFormat];
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[std::size_t(pitch) * height]);
    if (tjDecompress2(tj, jpeg.get(), (unsigned long)size, pixels.get(), width, pitch, height, pixelFormat, 0))
        return "tjDecompress2 failed";
    benchmark::DoNotOptimize(pixels.get());
    return nullptr;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Two ways of doing one thing, both in every iteration, in turns (the order changing each time),
// so that the machine's changes of pace (seconds long on a shared host) meet both alike. Each
// side's median is a counter, in milliseconds, under its name; "ratio" is the median of the
// iterations' first / second, each pair taken at one moment (the medians of the two sides, taken
// apart, may come from different paces). A side returns null, or what failed.
void inTurns(benchmark::State& state, const char* firstName, const std::function<const char*()>& first,
    const char* secondName, const std::function<const char*()>& second)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> firstTimes, secondTimes;
    const auto timed = [](const std::function<const char*()>& side, std::vector<double>& times) {
        const auto start = Clock::now();
        const char* failed = side();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return failed;
    };
    bool secondFirst = false;
    for (auto _ : state) {
        const char* failed = nullptr;
        if (secondFirst) {
            failed = timed(second, secondTimes);
            if (!failed)
                failed = timed(first, firstTimes);
        } else {
            failed = timed(first, firstTimes);
            if (!failed)
                failed = timed(second, secondTimes);
        }
        secondFirst = !secondFirst;
        if (failed) {
            state.SkipWithError(failed);
            return;
        }
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < firstTimes.size() && i < secondTimes.size(); ++i)
        if (secondTimes[i] > 0)
            ratios.push_back(firstTimes[i] / secondTimes[i]);
    state.counters[firstName] = median(firstTimes);
    state.counters[secondName] = median(secondTimes);
    state.counters["ratio"] = median(ratios);
}

} // namespace benchdata
