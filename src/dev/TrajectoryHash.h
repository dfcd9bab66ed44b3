// The trajectory hash the recorders print: FNV-1a over the bits of each position a spider
// passes through, so two runs hash alike only if they took exactly the same path.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/engine/MathTypes.h"

namespace sky {

inline constexpr uint64_t kTrajectoryHashStart = 1469598103934665603ull;

/// Folds one position into `hash`.
inline void HashPosition(uint64_t& hash, const Vec3& p) {
    for (float v : {p.x, p.y, p.z}) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
}

}  // namespace sky
