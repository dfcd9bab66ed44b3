// The game's sound effects, each a short mono clip made from a few synthesiser voices.
// They are bright and short so they read over the music, and peak at the same level.

#include <cmath>
#include <vector>

#include "look/SoundBank.h"
#include "platform/audio/Curve.h"
#include "platform/audio/Filter.h"
#include "platform/audio/Instrument.h"
#include "platform/audio/MixBuffer.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/Sequencer.h"

namespace sky {

namespace {

// Every effect peaks here (-4.4 dBFS): with the music's peaks below -6 dBFS, an effect
// over the music never reaches full scale in the mix.
constexpr float kEffectPeak = 0.6f;

int64_t Frames(float seconds) {
    return static_cast<int64_t>(std::lround(seconds * kSynthRate));
}

// Scales the buffer so that its peak is kEffectPeak.
AudioClip Finish(const MixBuffer& buffer, const char* name) {
    float peak = buffer.Peak();
    return buffer.ToClip(name, peak > 0.0f ? kEffectPeak / peak : 1.0f, 1.0f);
}

void AddNote(MixBuffer& out, const Instrument& instrument, float at, const char* note, float gate,
             float gain) {
    out.Add(instrument.Render(Sequencer::Hz(Sequencer::NoteNumber(note)), gate, kSynthRate),
            Frames(at), gain);
}

// A bell-like tone: frequency modulation at a non-integer ratio gives the metallic partials.
Instrument Bell(float ring) {
    Instrument bell;
    bell.sine = 1.0f;
    bell.triangle = 0.25f;
    bell.fmRatio = 3.5f;
    bell.fmIndex = 0.22f;
    bell.fmDecay = 0.25f;
    bell.attack = 0.002f;
    bell.decay = ring;
    bell.sustain = 0.0f;
    bell.release = 0.15f;
    return bell;
}

// Coin: the classic two-step chirp, a fourth up.
AudioClip Coin() {
    MixBuffer out(kSynthRate, 1, Frames(0.42f), false);
    Instrument tone;
    tone.square = 0.55f;
    tone.pulseWidth = 0.4f;
    tone.sine = 0.45f;
    tone.cutoff = 6500.0f;
    tone.attack = 0.002f;
    tone.decay = 0.45f;
    tone.sustain = 0.5f;
    tone.release = 0.25f;
    AddNote(out, tone, 0.0f, "B5", 0.06f, 0.8f);
    AddNote(out, tone, 0.07f, "E6", 0.08f, 1.0f);
    return Finish(out, "effect2");
}

// Pizza and a bought power: a quick rising major arpeggio on bells.
AudioClip Pizza() {
    MixBuffer out(kSynthRate, 1, Frames(0.75f), false);
    Instrument bell = Bell(0.5f);
    const char* notes[] = {"G5", "B5", "D6", "G6"};
    for (int i = 0; i < 4; ++i)
        AddNote(out, bell, 0.055f * i, notes[i], i == 3 ? 0.1f : 0.05f, i == 3 ? 1.0f : 0.75f);
    return Finish(out, "effect0");
}

// Booster bought: a strummed chord of bells over a rising shimmer.
AudioClip Booster() {
    MixBuffer out(kSynthRate, 1, Frames(1.1f), false);
    Instrument bell = Bell(0.8f);
    const char* notes[] = {"C6", "E6", "G6", "C7"};
    for (int i = 0; i < 4; ++i) AddNote(out, bell, 0.035f * i, notes[i], 0.2f, 0.7f);
    // The shimmer: noise through a narrow band that sweeps up as it fades in and out.
    std::vector<float> shimmer(static_cast<size_t>(Frames(0.6f)));
    Filter band;
    uint32_t noise = 12345u;
    Curve sweep{{0.0f, 1200.0f}, {0.5f, 7000.0f}};
    Curve level{{0.0f, 0.0f}, {0.15f, 0.35f}, {0.6f, 0.0f}};
    for (size_t i = 0; i < shimmer.size(); ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        if (i % 32 == 0) band.Set(sweep.At(t), kSynthRate, 6.0f);
        shimmer[i] = band.Process(Oscillator::WhiteNoise(noise)).band * level.At(t);
    }
    out.Add(shimmer, 0, 1.0f);
    return Finish(out, "effect1");
}

// Air jump: a springy upward swoop with a breath of air.
AudioClip AirJump() {
    MixBuffer out(kSynthRate, 1, Frames(0.3f), false);
    std::vector<float> mono(static_cast<size_t>(out.frames()));
    Oscillator tone(Oscillator::Wave::Triangle), body(Oscillator::Wave::Sine);
    Filter air;
    uint32_t noise = 777u;
    Curve pitch{{0.0f, 330.0f}, {0.16f, 990.0f}, {0.3f, 1100.0f}};
    Curve amp{{0.0f, 0.0f}, {0.01f, 1.0f}, {0.12f, 0.7f}, {0.3f, 0.0f}};
    Curve airBand{{0.0f, 700.0f}, {0.2f, 3200.0f}};
    for (size_t i = 0; i < mono.size(); ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        float hz = pitch.At(t);
        if (i % 32 == 0) air.Set(airBand.At(t), kSynthRate, 1.2f);
        float x = 0.6f * tone.Next(hz / kSynthRate) + 0.4f * body.Next(hz / kSynthRate);
        x += 0.5f * air.Process(Oscillator::WhiteNoise(noise)).band;
        mono[i] = x * amp.At(t);
    }
    out.Add(mono, 0, 1.0f);
    return Finish(out, "effect4");
}

// Coil spring: "boing" - a low tone that wobbles fast, the wobble dying as it rises.
AudioClip Coil() {
    MixBuffer out(kSynthRate, 1, Frames(0.7f), false);
    std::vector<float> mono(static_cast<size_t>(out.frames()));
    Oscillator tone(Oscillator::Wave::Sine), edge(Oscillator::Wave::Triangle);
    Filter soft;
    soft.Set(2500.0f, kSynthRate, 0.8f);
    Curve base{{0.0f, 150.0f}, {0.12f, 260.0f}, {0.7f, 330.0f}};
    Curve amp{{0.0f, 0.0f}, {0.006f, 1.0f}, {0.25f, 0.6f}, {0.7f, 0.0f}};
    for (size_t i = 0; i < mono.size(); ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        float wobble = 5.0f * std::exp(-t * 5.0f) * Oscillator::Sine(13.0f * t);
        float hz = base.At(t) * std::exp2(wobble / 12.0f);
        float x = 0.7f * tone.Next(hz / kSynthRate) + 0.3f * edge.Next(hz / kSynthRate);
        mono[i] = soft.Process(x).low * amp.At(t);
    }
    out.Add(mono, 0, 1.0f);
    return Finish(out, "effect7");
}

// Web shot: "thwip" - a bright burst of noise whose band falls fast, with a short zip.
AudioClip WebShot() {
    MixBuffer out(kSynthRate, 1, Frames(0.26f), false);
    std::vector<float> mono(static_cast<size_t>(out.frames()));
    Filter band;
    Oscillator zip(Oscillator::Wave::Sine);
    uint32_t noise = 4242u;
    Curve sweep{{0.0f, 7500.0f}, {0.12f, 900.0f}, {0.26f, 600.0f}};
    Curve amp{{0.0f, 0.0f}, {0.003f, 1.0f}, {0.05f, 0.55f}, {0.26f, 0.0f}};
    Curve zipPitch{{0.0f, 1900.0f}, {0.07f, 450.0f}};
    Curve zipAmp{{0.0f, 0.0f}, {0.004f, 0.35f}, {0.07f, 0.0f}};
    for (size_t i = 0; i < mono.size(); ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        if (i % 16 == 0) band.Set(sweep.At(t), kSynthRate, 2.2f);
        float x = band.Process(Oscillator::WhiteNoise(noise)).band * amp.At(t);
        x += zip.Next(zipPitch.At(t) / kSynthRate) * zipAmp.At(t);
        mono[i] = x;
    }
    out.Add(mono, 0, 1.0f);
    return Finish(out, "webShot");
}

// Fly capsule: a power-up sweep two octaves up, crowned by a sparkle of bells.
AudioClip FlyCapsule() {
    MixBuffer out(kSynthRate, 1, Frames(1.3f), false);
    std::vector<float> mono(static_cast<size_t>(Frames(1.0f)));
    Oscillator a(Oscillator::Wave::Saw, 0.0f), b(Oscillator::Wave::Saw, 0.37f);
    Filter lowpass;
    Curve pitch{{0.0f, 220.0f}, {0.8f, 880.0f}, {1.0f, 880.0f}};
    Curve cutoff{{0.0f, 400.0f}, {0.8f, 4200.0f}, {1.0f, 3000.0f}};
    Curve amp{{0.0f, 0.0f}, {0.05f, 0.7f}, {0.75f, 1.0f}, {1.0f, 0.0f}};
    for (size_t i = 0; i < mono.size(); ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        float vib = 1.0f + 0.012f * Oscillator::Sine(6.5f * t);
        float hz = pitch.At(t) * vib;
        if (i % 32 == 0) lowpass.Set(cutoff.At(t), kSynthRate, 1.4f);
        float x = 0.5f * (a.Next(hz / kSynthRate) + b.Next(hz * 1.006f / kSynthRate));
        mono[i] = lowpass.Process(x).low * amp.At(t);
    }
    out.Add(mono, 0, 0.8f);
    Instrument bell = Bell(0.45f);
    const char* notes[] = {"A5", "C#6", "E6", "A6"};
    for (int i = 0; i < 4; ++i) AddNote(out, bell, 0.5f + 0.09f * i, notes[i], 0.08f, 0.55f);
    return Finish(out, "flyCapsule");
}

// Finish cry: a cheerful "wa-hoo!" from a buzzing voice source shaped by three formants
// that glide between the vowels, with a breathy "h" between the syllables.
AudioClip FinishCry() {
    MixBuffer out(kSynthRate, 1, Frames(1.0f), false);
    std::vector<float> mono(static_cast<size_t>(out.frames()));
    Oscillator glottis(Oscillator::Wave::Saw);
    Filter f1, f2, f3, breath, soften;
    soften.Set(3800.0f, kSynthRate, 0.6f);
    uint32_t noise = 99u;
    // "w" (u-like) -> "a" -> breath "h" -> "oo".
    Curve pitch{{0.0f, 250.0f},  {0.28f, 330.0f}, {0.36f, 300.0f},
                {0.42f, 400.0f}, {0.55f, 460.0f}, {1.0f, 300.0f}};
    Curve form1{{0.0f, 320.0f}, {0.12f, 780.0f}, {0.34f, 760.0f}, {0.44f, 380.0f}, {1.0f, 340.0f}};
    Curve form2{
        {0.0f, 700.0f}, {0.12f, 1250.0f}, {0.34f, 1200.0f}, {0.44f, 850.0f}, {1.0f, 800.0f}};
    Curve form3{{0.0f, 2300.0f}, {0.12f, 2600.0f}, {0.44f, 2350.0f}, {1.0f, 2300.0f}};
    Curve voiced{{0.0f, 0.0f},  {0.04f, 1.0f}, {0.29f, 1.0f}, {0.35f, 0.0f},
                 {0.41f, 0.0f}, {0.47f, 1.0f}, {0.75f, 0.8f}, {1.0f, 0.0f}};
    Curve aspirated{{0.0f, 0.0f}, {0.33f, 0.0f}, {0.37f, 0.5f}, {0.44f, 0.3f}, {0.48f, 0.0f}};
    for (size_t i = 0; i < mono.size(); ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        if (i % 32 == 0) {
            f1.Set(form1.At(t), kSynthRate, 6.0f);
            f2.Set(form2.At(t), kSynthRate, 8.0f);
            f3.Set(form3.At(t), kSynthRate, 10.0f);
            breath.Set(form2.At(t), kSynthRate, 2.0f);
        }
        float vib = t > 0.5f ? 0.25f * Oscillator::Sine(5.5f * t) : 0.0f;
        float hz = pitch.At(t) * std::exp2(vib / 12.0f);
        float source = soften.Process(glottis.Next(hz / kSynthRate)).low * voiced.At(t);
        source += 0.6f * breath.Process(Oscillator::WhiteNoise(noise)).band * aspirated.At(t);
        float x = 1.0f * f1.Process(source).band + 0.6f * f2.Process(source).band +
                  0.25f * f3.Process(source).band;
        mono[i] = x;
    }
    out.Add(mono, 0, 1.0f);
    return Finish(out, "finishCry");
}

}  // namespace

std::vector<AudioClip> SoundBank::SynthesiseEffects() {
    std::vector<AudioClip> effects;
    effects.push_back(Pizza());
    effects.push_back(Booster());
    effects.push_back(Coin());
    effects.push_back(AirJump());
    effects.push_back(Coil());
    effects.push_back(WebShot());
    effects.push_back(FlyCapsule());
    effects.push_back(FinishCry());
    return effects;
}

}  // namespace sky
