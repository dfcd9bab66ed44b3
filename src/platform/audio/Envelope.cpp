/*
 * Applies the envelope to blocks of samples, following the same curve as calling Next for each
 * one; whole blocks outside the attack use precomputed powers instead of stepping the level.
 */
#include "platform/audio/Envelope.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
// Per-sample factor that falls by 60 dB in `seconds`.
float Fall60(float seconds, float sampleRate) {
    // At 44100 Hz, 0.1 s is 4410 samples, so the factor's 4410th power is 0.001. The floor of one
    // sample keeps a zero time from dividing by zero.
    float samples = std::max(seconds * sampleRate, 1.0f);
    return std::exp(std::log(0.001f) / samples);
}
}  // namespace

Envelope::Envelope(float attack, float decay, float sustain, float release, float sampleRate)
    // A millisecond of attack at least: an instant step clicks.
    : attackStep_(1.0f / std::max(attack * sampleRate, 0.001f * sampleRate)),
      decayCoef_(Fall60(decay, sampleRate)),
      releaseCoef_(Fall60(release, sampleRate)),
      sustain_(std::clamp(sustain, 0.0f, 1.0f)) {
    decayPow_[0] = releasePow_[0] = 1.0f;
    for (int i = 1; i <= kBlock; ++i) {
        decayPow_[i] = decayPow_[i - 1] * decayCoef_;
        releasePow_[i] = releasePow_[i - 1] * releaseCoef_;
    }
}

void Envelope::Apply(float* out, int count, float gain, int releaseAt) {
    // Attack is left out because it can turn into decay mid-block, and a pending release because
    // it changes segment mid-block; both need the per-sample loop.
    if (count == kBlock && releaseAt < 0 && stage_ != Stage::Attack) {
        // The common case, a whole block in one exponential segment.
        if (stage_ == Stage::Decay) {
            const float d = level_ - sustain_;
            for (int k = 0; k < kBlock; ++k) out[k] *= gain * (sustain_ + d * decayPow_[k]);
            level_ = sustain_ + d * decayPow_[kBlock];
        } else {
            const float l = level_;
            for (int k = 0; k < kBlock; ++k) out[k] *= gain * l * releasePow_[k];
            level_ = l * releasePow_[kBlock];
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        if (k == releaseAt) Release();
        out[k] *= gain * Next();
    }
}

void Envelope::Release() {
    stage_ = Stage::Release;
}

}  // namespace sky
