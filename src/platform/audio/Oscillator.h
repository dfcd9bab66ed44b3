// Oscillator: one band-limited waveform with its own phase, for the start-up synthesiser.
//
// Saw and square use polyBLEP corrections so high notes do not alias into harsh tones;
// sine comes from a table (the synthesiser runs millions of samples at start-up, so the
// per-sample cost matters more than the last bit of accuracy). Noise is white, from a
// seeded generator so that every build synthesises the very same clips.
#pragma once

#include <cmath>
#include <cstdint>

namespace sky {

class Oscillator {
  public:
    enum class Wave { Sine, Triangle, Saw, Square, Noise };

    explicit Oscillator(Wave wave = Wave::Sine, float phase = 0.0f, uint32_t seed = 0x9e3779b9u)
        : wave(wave), phase(phase), noiseState_(seed ? seed : 1u) {}

    Wave wave;
    float phase;  // in cycles, [0, 1)
    // Next and Add take `cycles` below 1 in magnitude (a frequency below the sample rate).
    float pulseWidth = 0.5f;  // square only

    /// The next sample, in [-1, 1], advancing by `cycles` (frequency / sample rate).
    float Next(float cycles) {
        float dt = std::fabs(cycles);
        if (dt > 0.5f) dt = 0.5f;
        float out = 0.0f;
        switch (wave) {
            case Wave::Sine:
                out = Sine(phase);
                break;
            case Wave::Triangle:
                out = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                break;
            case Wave::Saw:
                out = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                break;
            case Wave::Square: {
                float t2 = phase + 1.0f - pulseWidth;
                if (t2 >= 1.0f) t2 -= 1.0f;
                out = (phase < pulseWidth ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(t2, dt);
                break;
            }
            case Wave::Noise:
                out = WhiteNoise(noiseState_);
                break;
        }
        // Steps are below a cycle, so one wrap suffices; a branch keeps the floor() off the
        // phase's dependency chain.
        phase += cycles;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        } else if (phase < 0.0f) {
            phase += 1.0f;
        }
        return out;
    }

    /// Adds `count` samples at `gain` to `out`, advancing by `cycles` each (a block of a
    /// note: one tight loop per waveform).
    void Add(float* out, int count, float cycles, float gain);

    /// sin(2 pi x) from the table, for any x (cycles).
    static float Sine(float x) {
        float pos = (x - Floor(x)) * kTableSize;
        int i = static_cast<int>(pos);
        if (i >= kTableSize) i = kTableSize - 1;
        float frac = pos - static_cast<float>(i);
        const float* table = SineTable();
        return table[i] + (table[i + 1] - table[i]) * frac;
    }
    /// A white-noise sample in [-1, 1] from `state` (xorshift32), advancing it.
    static float WhiteNoise(uint32_t& state) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }

    /// floor() without the library call (the plain one is not inlined without SSE4.1).
    static float Floor(float x) {
        float f = static_cast<float>(static_cast<int>(x));
        return f > x ? f - 1.0f : f;
    }

  private:
    static constexpr int kTableSize = 4096;
    /// kTableSize + 1 values of one sine cycle (the last repeats the first).
    static const float* SineTable();

    // The polyBLEP residual that rounds off a unit step at phase 0 (dt: cycles per sample).
    static float PolyBlep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    uint32_t noiseState_;
};

}  // namespace sky
