/*
 * Turns cutoff and q into the coefficients Process uses, leaving its running state untouched so a
 * sweep continues smoothly.
 */
#include "platform/audio/Filter.h"

#include <algorithm>
#include <cmath>

namespace sky {

void Filter::Set(float cutoffHz, float sampleRate, float q) {
    float fc = std::clamp(cutoffHz, 10.0f, sampleRate * 0.49f);
    float g = std::tan(3.14159265f * fc / sampleRate);
    k_ = 1.0f / std::max(q, 0.05f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

}  // namespace sky
