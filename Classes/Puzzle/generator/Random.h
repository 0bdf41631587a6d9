#pragma once
// The generator's own random numbers: a fixed algorithm and a fixed mapping
// to ranges, never a standard library distribution, whose output differs
// between standard libraries. One seed gives the same levels on every
// compiler, on the desktop and in the page.
#include <cstdint>

namespace puzzle::gen {

// A deterministic generator (splitmix64): the same seed gives the same
// levels on every machine and compiler.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi]; lo when hi < lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        // Rejection keeps it uniform.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t x;
        do x = next();
        while (x >= limit);
        return lo + static_cast<int>(x % span);
    }

private:
    uint64_t state_;
};

}  // namespace puzzle::gen
