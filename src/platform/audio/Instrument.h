// Instrument: a synthesiser patch, and the rendering of one note of it into samples.
//
// A patch mixes a few waveforms (with detuned unison copies for width), shapes them with
// a loudness envelope, a low-pass whose cutoff opens on the attack, an optional high-pass,
// a pitch drop on the attack (drums, plucks) and a delayed vibrato (leads). The sine can
// be frequency-modulated for bells and electric-piano tones. Every field has a quiet,
// neutral default so that a patch lists only what makes it itself.
#pragma once

#include <cstdint>
#include <vector>

namespace sky {

struct Instrument {
    // Waveform levels.
    float sine = 0.0f, triangle = 0.0f, saw = 0.0f, square = 0.0f, noise = 0.0f;
    float pulseWidth = 0.5f;
    float subOctave = 0.0f;  // a sine an octave below
    int unison = 1;          // copies of the saw and square, spread by detuneCents
    float detuneCents = 0.0f;
    /// Noise fades on its own (seconds to -60 dB) when set: a click or a snare's rattle.
    float noiseDecay = 0.0f;

    // Frequency modulation of the sine: a modulator at fmRatio x pitch, index fading.
    float fmRatio = 0.0f, fmIndex = 0.0f, fmDecay = 1.0f;

    // Loudness: attack seconds, decay and release seconds to -60 dB, sustain level.
    float attack = 0.005f, decay = 0.3f, sustain = 0.7f, release = 0.25f;

    // Low-pass cutoff (Hz; the default is open), what the attack adds to it and how fast
    // that fades (-60 dB).
    float cutoff = 20000.0f, cutoffEnv = 0.0f, cutoffDecay = 0.3f, q = 0.707f;
    /// Cutoff follows the note: 1 doubles it for each octave above A4.
    float keyTrack = 0.0f;
    float highpass = 0.0f;  // Hz, 0 for none

    // Pitch: a start offset in semitones gliding to 0 (seconds to -60 dB), and vibrato.
    float pitchStart = 0.0f, pitchDecay = 0.05f;
    float vibratoDepth = 0.0f, vibratoRate = 5.5f, vibratoDelay = 0.3f;  // semitones, Hz, s

    float gain = 1.0f;

    /// One note at `hz`, held for `gateSeconds`, then released; mono, ends at silence.
    std::vector<float> Render(float hz, float gateSeconds, int sampleRate, uint32_t seed = 1) const;
    /// Length in samples of a note held for `gateSeconds` (the release included).
    int64_t RenderedLength(float gateSeconds, int sampleRate) const;
};

}  // namespace sky
