// SPDX-License-Identifier: GPL-3.0-or-later
// Small seeded random source for the demo generator, identical on every platform and library.
#pragma once

#include <cstdint>

namespace demo {

// splitmix64: the std distributions differ between standard libraries, so we draw our own numbers.
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : state_(seed)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

    double range(double lo, double hi) { return lo + (hi - lo) * real(); }

    // Uniform integer in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }

    bool chance(double p) { return real() < p; }

private:
    std::uint64_t state_;
};

} // namespace demo
