#include "base/Random.h"

#include <mutex>

namespace engine {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and fully specified, so
// a seed replays the same game on every compiler and platform.
struct Generator {
    uint64_t s[4];
    std::mutex mutex;
    Generator() { reseed(0x5eedULL); }
    static uint64_t splitmix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    void reseed(uint64_t seed) {
        uint64_t x = seed;
        for (uint64_t& w : s) w = splitmix(x);
    }
    static uint64_t rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
    uint64_t next() {
        uint64_t result = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};
Generator& gen() {
    static Generator g;
    return g;
}
}  // namespace

void Random::seed(uint64_t s) {
    std::lock_guard<std::mutex> lock(gen().mutex);
    gen().reseed(s);
}

uint64_t Random::next64() {
    std::lock_guard<std::mutex> lock(gen().mutex);
    return gen().next();
}

int Random::intInRange(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo)) + 1;
    // Reject the top partial bucket so every value is equally likely.
    uint64_t rem = (UINT64_MAX % span + 1) % span;  // 2^64 mod span
    uint64_t limit = UINT64_MAX - rem;               // accept r <= limit
    uint64_t r;
    {
        std::lock_guard<std::mutex> lock(gen().mutex);
        do {
            r = gen().next();
        } while (r > limit);
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
}

}  // namespace engine
