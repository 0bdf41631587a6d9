#pragma once
#include <cstdint>

namespace engine {

// The one seedable generator. The same seed gives the same sequence on every
// compiler: the generator and the range reduction are our own, not <random>'s
// implementation-defined distributions.
class Random {
public:
    static void seed(uint64_t s);
    // Uniform integer in the closed range [lo, hi]; lo when hi < lo.
    static int intInRange(int lo, int hi);
    static uint64_t next64();
};

}  // namespace engine
