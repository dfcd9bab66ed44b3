// The game's one seedable random source (PCG32), so a run can be repeated exactly.
#pragma once

#include <cstdint>

namespace sky {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    /// An integer in [lo, hi): the lower end included, the upper excluded. lo when hi <= lo.
    int Range(int lo, int hi);
    /// A float in [lo, hi], both ends included (either order).
    float Range(float lo, float hi);
    /// A float in [0, 1].
    float Value();
    uint32_t NextU32();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace sky
