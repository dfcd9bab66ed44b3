#include "platform/audio/Instrument.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/Envelope.h"
#include "platform/audio/Filter.h"
#include "platform/audio/Oscillator.h"

namespace sky {

namespace {
// Pitch, cutoff and vibrato change slowly: they are updated once per block of this many
// samples, which keeps tan() and exp2() out of the inner loop.
constexpr int kControlBlock = 32;  // the envelope's block too
constexpr int kMaxUnison = 4;
constexpr float kFadeSeconds = 0.004f;
}  // namespace

int64_t Instrument::RenderedLength(float gateSeconds, int sampleRate) const {
    float hold = std::max(gateSeconds, attack);
    return static_cast<int64_t>(std::ceil((hold + release) * static_cast<float>(sampleRate)));
}

std::vector<float> Instrument::Render(float hz, float gateSeconds, int sampleRate,
                                      uint32_t seed) const {
    const float sr = static_cast<float>(sampleRate);
    const int64_t length = RenderedLength(gateSeconds, sampleRate);
    const int64_t gate = static_cast<int64_t>(std::max(gateSeconds, attack) * sr);
    std::vector<float> out(static_cast<size_t>(length), 0.0f);
    float* __restrict dst = out.data();
    // The patch as locals: stores to the output could otherwise alias its fields and force
    // a reload of each of them on every sample.
    const float kSaw = saw, kSquare = square, kSine = sine, kTriangle = triangle;
    const float kSub = subOctave, kFmRatio = fmRatio, kGain = gain;
    const float kPitchStart = pitchStart, kVibDepth = vibratoDepth, kVibDelay = vibratoDelay;
    const float kVibRate = vibratoRate, kCutoff = cutoff, kCutoffEnv = cutoffEnv, kQ = q;
    const bool useHighpass = highpass > 0.0f;

    Envelope amp(attack, decay, sustain, release, sr);
    const float pitchFall = std::log(0.001f) / std::max(pitchDecay, 1e-4f);
    const float cutoffFall = std::log(0.001f) / std::max(cutoffDecay, 1e-4f);
    const float noiseFall =
        noiseDecay > 0.0f ? std::exp(std::log(0.001f) / (noiseDecay * sr)) : 1.0f;
    const float fmFall = std::exp(std::log(0.001f) / (std::max(fmDecay, 1e-3f) * sr));
    const float keyGain = keyTrack != 0.0f ? std::exp2(keyTrack * std::log2(hz / 440.0f)) : 1.0f;

    const int voices = std::clamp(unison, 1, kMaxUnison);
    std::array<Oscillator, kMaxUnison> saws, squares;
    std::array<float, kMaxUnison> detune{};
    uint32_t phaseSeed = seed * 2654435761u + 1u;
    for (int v = 0; v < voices; ++v) {
        // Spread the copies evenly over +-detuneCents; free-running phases keep them from
        // starting in step, which would sound like one loud voice followed by a swirl.
        float spread = voices == 1 ? 0.0f : (2.0f * v / (voices - 1) - 1.0f) * detuneCents;
        detune[static_cast<size_t>(v)] = std::exp2(spread / 1200.0f);
        float start = voices == 1 ? 0.0f : (Oscillator::WhiteNoise(phaseSeed) + 1.0f) * 0.5f;
        saws[static_cast<size_t>(v)] = Oscillator(Oscillator::Wave::Saw, start);
        squares[static_cast<size_t>(v)] = Oscillator(Oscillator::Wave::Square, start);
        squares[static_cast<size_t>(v)].pulseWidth = pulseWidth;
    }
    Oscillator sineOsc(Oscillator::Wave::Sine), triOsc(Oscillator::Wave::Triangle);
    Oscillator subOsc(Oscillator::Wave::Sine), modOsc(Oscillator::Wave::Sine);
    uint32_t noiseState = seed * 747796405u + 2891336453u;
    float noiseLevel = noise, fmLevel = fmIndex;
    const float unisonGain = 1.0f / std::sqrt(static_cast<float>(voices));

    // A resonant cutoff needs the state-variable filter; a plain one is two one-pole
    // stages, which sound alike and cost far less (their feedback chain is short).
    Filter lowpass, hipass;
    const bool useLowpass = cutoff < sr * 0.45f || cutoffEnv > 0.0f;
    const bool resonant = q > 0.75f;
    float poleCoef = 1.0f, pole1 = 0.0f, pole2 = 0.0f;
    if (highpass > 0.0f) hipass.Set(highpass, sr, 0.707f);

    float cycles = hz / sr;
    const int64_t fade = std::min<int64_t>(static_cast<int64_t>(kFadeSeconds * sr), length);
    // Block by block: the oscillators, the filters and the envelope each run their own
    // tight loop over the block, which keeps every loop's state in registers.
    float block[kControlBlock];
    for (int64_t b = 0; b < length; b += kControlBlock) {
        const int n = static_cast<int>(std::min<int64_t>(kControlBlock, length - b));
        const float t = static_cast<float>(b) / sr;
        float semis = kPitchStart != 0.0f ? kPitchStart * std::exp(pitchFall * t) : 0.0f;
        if (kVibDepth > 0.0f && t > kVibDelay) {
            float ramp = std::min((t - kVibDelay) / 0.3f, 1.0f);
            semis += kVibDepth * ramp * Oscillator::Sine(kVibRate * t);
        }
        cycles = hz * std::exp2(semis / 12.0f) / sr;
        if (useLowpass) {
            float fc =
                std::min((kCutoff + kCutoffEnv * std::exp(cutoffFall * t)) * keyGain, sr * 0.45f);
            if (resonant) {
                lowpass.Set(fc, sr, kQ);
            } else {
                // Each stage at 1.55 x fc puts the pair's -3 dB point at about fc.
                poleCoef = 1.0f - std::exp(-6.2831853f * 1.55f * fc / sr);
            }
        }

        std::fill(block, block + n, 0.0f);
        for (int v = 0; v < voices; ++v) {
            float c = cycles * detune[static_cast<size_t>(v)];
            if (kSaw > 0.0f) saws[static_cast<size_t>(v)].Add(block, n, c, kSaw * unisonGain);
            if (kSquare > 0.0f)
                squares[static_cast<size_t>(v)].Add(block, n, c, kSquare * unisonGain);
        }
        if (kSine > 0.0f) {
            if (fmLevel > 1e-4f) {
                Oscillator mod = modOsc;
                float phase = sineOsc.phase, level = fmLevel;
                const float modCycles = cycles * kFmRatio;
                for (int k = 0; k < n; ++k) {
                    float m = mod.Next(modCycles);
                    block[k] += kSine * Oscillator::Sine(phase + level * m);
                    phase += cycles;
                    if (phase >= 1.0f) phase -= 1.0f;
                    level *= fmFall;
                }
                sineOsc.phase = phase;
                fmLevel = level;
                modOsc = mod;
            } else {
                sineOsc.Add(block, n, cycles, kSine);
            }
        }
        if (kTriangle > 0.0f) triOsc.Add(block, n, cycles, kTriangle);
        if (kSub > 0.0f) subOsc.Add(block, n, cycles * 0.5f, kSub);
        if (noiseLevel > 1e-5f) {
            uint32_t state = noiseState;
            for (int k = 0; k < n; ++k) {
                block[k] += noiseLevel * Oscillator::WhiteNoise(state);
                noiseLevel *= noiseFall;
            }
            noiseState = state;
        }

        if (useLowpass) {
            if (resonant) {
                for (int k = 0; k < n; ++k) block[k] = lowpass.Process(block[k]).low;
            } else {
                float p1 = pole1, p2 = pole2;
                for (int k = 0; k < n; ++k) {
                    p1 += poleCoef * (block[k] - p1);
                    p2 += poleCoef * (p1 - p2);
                    block[k] = p2;
                }
                pole1 = p1;
                pole2 = p2;
            }
        }
        if (useHighpass)
            for (int k = 0; k < n; ++k) block[k] = hipass.Process(block[k]).high;

        const int releaseAt = gate >= b && gate < b + n ? static_cast<int>(gate - b) : -1;
        amp.Apply(block, n, kGain, releaseAt);
        std::copy(block, block + n, dst + b);
    }
    // A few milliseconds of fade at the very end, so no note stops on a click.
    for (int64_t i = length - fade; i < length; ++i)
        dst[i] *= static_cast<float>(length - i) / static_cast<float>(fade);
    return out;
}

}  // namespace sky
