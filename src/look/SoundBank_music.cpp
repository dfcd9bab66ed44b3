// The two music tracks. Each is a 32-bar song in four 8-bar sections (a light opening,
// the tune, a half-time bridge, the tune varied with a fill back to the top) over pads,
// bass, arpeggios and drums. The songs loop seamlessly: a note or echo that rings past
// the last bar is mixed into the first.
//
//   music0  "Rooftops": D major, 112 BPM, bright and driving (68.6 s).
//   music1  "Evening":  C major / A minor, 100 BPM, laid back with swung hats (76.8 s).
//
// The beat of both tempos is a whole number of samples, so the bars line up exactly.

#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

#include "look/SoundBank.h"
#include "platform/audio/Instrument.h"
#include "platform/audio/MixBuffer.h"
#include "platform/audio/Sequencer.h"

namespace sky {

namespace {

constexpr int kBars = 32;
// Loudness of the finished tracks: gentle (-21 dBFS RMS, under the effects), with the
// rare peaks bent below -6 dBFS.
constexpr float kMusicRms = 0.089f;
constexpr float kMusicLimit = 0.5f;

using Voice = Sequencer::Voice;

Voice V(float velocity, float pan = 0.0f, float send = 0.0f, bool pump = false) {
    Voice v;
    v.velocity = velocity;
    v.pan = pan;
    v.send = send;
    v.pump = pump;
    return v;
}

// A little deterministic unevenness in drum velocities, so the grooves do not sound typed.
float Humanise(int bar, int step) {
    uint32_t h = static_cast<uint32_t>(bar * 16 + step) * 2654435761u;
    h ^= h >> 15;
    return 0.92f + 0.16f * static_cast<float>(h & 1023u) / 1023.0f;
}

// One bar of a 16-step pattern: 'X' accent, 'x' hit, 'o' soft, '.' rest. `swing` delays
// the off-beat sixteenths by that share of a sixteenth.
void Steps(Sequencer& seq, const Instrument& drum, int midi, int bar, std::string_view steps,
           Voice voice, float swing = 0.0f) {
    for (int i = 0; i < 16 && i < static_cast<int>(steps.size()); ++i) {
        char c = steps[static_cast<size_t>(i)];
        float level = c == 'X' ? 1.2f : c == 'x' ? 1.0f : c == 'o' ? 0.55f : 0.0f;
        if (level == 0.0f) continue;
        double beat = bar * 4 + i * 0.25 + ((i & 1) ? swing * 0.25 : 0.0);
        Voice v = voice;
        v.velocity *= level * Humanise(bar, i);
        seq.Note(drum, beat, 0.25, midi, v);
    }
}

// One bar of bass in eighths over `chord`: 'R' root, 'O' its octave, 'F' the fifth, 'A' a
// semitone below the next bar's root (leading into it), '-' holds, '.' rests.
void Bass(Sequencer& seq, const Instrument& bass, int bar, std::string_view chord,
          std::string_view next, std::string_view steps, Voice voice) {
    const int root = Sequencer::Root(chord, 33);  // A1 up to G#2
    const int nextRoot = Sequencer::Root(next, 33);
    for (int i = 0; i < 8 && i < static_cast<int>(steps.size()); ++i) {
        char c = steps[static_cast<size_t>(i)];
        int midi = c == 'R'   ? root
                   : c == 'O' ? root + 12
                   : c == 'F' ? root + 7
                   : c == 'A' ? nextRoot - 1
                              : -1;
        if (midi < 0) continue;
        int hold = 1;
        while (i + hold < 8 && i + hold < static_cast<int>(steps.size()) &&
               steps[static_cast<size_t>(i + hold)] == '-')
            ++hold;
        seq.Note(bass, bar * 4 + i * 0.5, hold * 0.5 * 0.9, midi, voice);
    }
}

// Chord tones walked in a pattern of indexes (into the voicing plus its octave above),
// one per `stepBeats`.
void Arpeggio(Sequencer& seq, const Instrument& pluck, int bar, std::string_view chord, int lowest,
              const std::vector<int>& pattern, double stepBeats, Voice voice) {
    std::vector<int> tones = Sequencer::Chord(chord, lowest);
    if (tones.empty()) return;
    tones.push_back(tones.front() + 12);
    int steps = static_cast<int>(std::lround(4.0 / stepBeats));
    for (int i = 0; i < steps; ++i) {
        int index = pattern[static_cast<size_t>(i) % pattern.size()];
        int midi = tones[static_cast<size_t>(index) % tones.size()];
        Voice v = voice;
        if (i % 4 == 0) v.velocity *= 1.15f;  // lean on the beat
        seq.Note(pluck, bar * 4 + i * stepBeats, stepBeats, midi, v);
    }
}

// Chord tones held from `beat` for `beats`, spread across the stereo field.
void Pad(Sequencer& seq, const Instrument& pad, double beat, double beats, std::string_view chord,
         int lowest, Voice voice) {
    std::vector<int> tones = Sequencer::Chord(chord, lowest);
    for (size_t i = 0; i < tones.size(); ++i) {
        Voice v = voice;
        v.pan = tones.size() > 1 ? -0.5f + static_cast<float>(i) / (tones.size() - 1) : 0.0f;
        seq.Note(pad, beat, beats, tones[i], v);
    }
}

// The pads duck a little on every beat, under the kick, and swell back.
std::vector<float> PumpCurve(const Sequencer& seq, float depth) {
    std::vector<float> curve(static_cast<size_t>(seq.Frame(1.0)));
    for (size_t i = 0; i < curve.size(); ++i) {
        float x = std::min(1.0f, static_cast<float>(i) / (0.45f * curve.size()));
        curve[i] = 1.0f - depth * (1.0f - x * x * (3.0f - 2.0f * x));
    }
    return curve;
}

// The echo send is spent once its echoes are in the mix: giving its samples back before the
// track becomes a clip keeps a track's worth of floats out of the synthesis's peak memory.
void ReleaseSamples(MixBuffer& buffer) {
    std::vector<float>().swap(buffer.samples());
}

// The gain that levels a track to kMusicRms; Master applies it, bending the peaks under
// kMusicLimit.
float LevelGain(const MixBuffer& mix) {
    float rms = mix.Rms();
    return rms > 0.0f ? kMusicRms / rms : 1.0f;
}
AudioClip Master(const MixBuffer& mix, float gain, const char* name) {
    return mix.ToClip(name, gain, kMusicLimit);
}

// --- The drum kit, shared by both tracks ---------------------------------------------

struct Kit {
    Instrument kick, snareTone, snareNoise, hat, openHat, crash;
    Kit() {
        kick.sine = 1.0f;
        kick.pitchStart = 26.0f;
        kick.pitchDecay = 0.09f;
        kick.noise = 0.25f;
        kick.noiseDecay = 0.01f;
        kick.cutoff = 5000.0f;
        kick.attack = 0.001f;
        kick.decay = 0.45f;
        kick.sustain = 0.0f;
        kick.release = 0.05f;
        kick.gain = 0.6f;

        snareTone.triangle = 1.0f;
        snareTone.pitchStart = 7.0f;
        snareTone.pitchDecay = 0.06f;
        snareTone.attack = 0.001f;
        snareTone.decay = 0.18f;
        snareTone.sustain = 0.0f;
        snareTone.release = 0.05f;
        snareTone.gain = 0.5f;

        snareNoise.noise = 1.0f;
        snareNoise.highpass = 1400.0f;
        snareNoise.cutoff = 9000.0f;
        snareNoise.attack = 0.001f;
        snareNoise.decay = 0.25f;
        snareNoise.sustain = 0.0f;
        snareNoise.release = 0.05f;
        snareNoise.gain = 0.45f;

        hat.noise = 1.0f;
        hat.highpass = 7500.0f;
        hat.attack = 0.001f;
        hat.decay = 0.06f;
        hat.sustain = 0.0f;
        hat.release = 0.02f;
        hat.gain = 0.28f;

        openHat = hat;
        openHat.decay = 0.45f;
        openHat.highpass = 6500.0f;
        openHat.gain = 0.14f;

        crash.noise = 1.0f;
        crash.highpass = 4500.0f;
        crash.cutoff = 12000.0f;
        crash.attack = 0.001f;
        crash.decay = 2.2f;
        crash.sustain = 0.0f;
        crash.release = 0.2f;
        crash.gain = 0.16f;
    }
    void Snare(Sequencer& seq, int bar, std::string_view steps, float velocity) const {
        Steps(seq, snareTone, 55, bar, steps, V(velocity, 0.05f, 0.08f));
        Steps(seq, snareNoise, 60, bar, steps, V(velocity, 0.05f, 0.08f));
    }
};

// --- music0 --------------------------------------------------------------------------

void ComposeMusic0(Sequencer& seq) {
    Kit kit;

    Instrument pad;
    pad.saw = 0.6f;
    pad.unison = 3;
    pad.detuneCents = 11.0f;
    pad.cutoff = 1300.0f;
    pad.cutoffEnv = 700.0f;
    pad.cutoffDecay = 2.0f;
    pad.attack = 0.3f;
    pad.decay = 2.5f;
    pad.sustain = 0.75f;
    pad.release = 0.9f;
    pad.gain = 0.13f;

    Instrument pluck;
    pluck.square = 0.45f;
    pluck.pulseWidth = 0.3f;
    pluck.saw = 0.3f;
    pluck.cutoff = 700.0f;
    pluck.cutoffEnv = 3800.0f;
    pluck.cutoffDecay = 0.2f;
    pluck.keyTrack = 0.4f;
    pluck.attack = 0.002f;
    pluck.decay = 0.4f;
    pluck.sustain = 0.0f;
    pluck.release = 0.12f;
    pluck.gain = 0.18f;

    Instrument bass;
    bass.triangle = 0.55f;
    bass.saw = 0.3f;
    bass.sine = 0.5f;
    bass.cutoff = 420.0f;
    bass.cutoffEnv = 700.0f;
    bass.cutoffDecay = 0.18f;
    bass.attack = 0.004f;
    bass.decay = 0.5f;
    bass.sustain = 0.6f;
    bass.release = 0.08f;
    bass.gain = 0.42f;

    Instrument lead;
    lead.square = 0.3f;
    lead.triangle = 0.6f;
    lead.cutoff = 2600.0f;
    lead.keyTrack = 0.3f;
    lead.attack = 0.02f;
    lead.decay = 0.6f;
    lead.sustain = 0.7f;
    lead.release = 0.25f;
    lead.vibratoDepth = 0.22f;
    lead.vibratoRate = 5.2f;
    lead.vibratoDelay = 0.25f;
    lead.gain = 0.2f;

    Instrument bell;
    bell.sine = 1.0f;
    bell.fmRatio = 3.5f;
    bell.fmIndex = 0.18f;
    bell.fmDecay = 0.5f;
    bell.attack = 0.002f;
    bell.decay = 1.6f;
    bell.sustain = 0.0f;
    bell.release = 0.5f;
    bell.gain = 0.17f;

    static constexpr std::string_view chords[kBars] = {
        "D",  "A", "Bm", "G",  "D",  "A", "Bm",    "G",   // opening
        "D",  "A", "Bm", "G",  "D",  "A", "G",     "A",   // the tune
        "Bm", "G", "D",  "A",  "Bm", "G", "Em7",   "A",   // bridge
        "G",  "A", "D",  "Bm", "G",  "A", "Asus4", "A"};  // the tune varied, back to the top

    const std::vector<int> arpRun = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 1, 3};
    const std::vector<int> arpWide = {0, 2, 1, 3, 2, 0, 3, 1};
    for (int bar = 0; bar < kBars; ++bar) {
        const std::string_view chord = chords[bar];
        const std::string_view next = chords[(bar + 1) % kBars];
        const int section = bar / 8;
        const bool lastOfSection = bar % 8 == 7;

        Pad(seq, pad, bar * 4, 4, chord, 55, V(section == 2 ? 1.1f : 0.9f, 0, 0.15f, true));
        if (bar % 8 == 0) Steps(seq, kit.crash, 60, bar, "x...............", V(1.0f, -0.3f));

        switch (section) {
            case 0:
                Bass(seq, bass, bar, chord, next, "R-----R-", V(0.9f));
                Arpeggio(seq, pluck, bar, chord, 67, arpRun, bar < 4 ? 0.5 : 0.25,
                         V(0.75f, -0.25f, 0.35f));
                Steps(seq, kit.kick, 31, bar, "x.......x.......", V(0.9f));
                Steps(seq, kit.hat, 80, bar, "..o...o...o...o.", V(1.0f, 0.3f));
                kit.Snare(seq, bar, bar < 4 ? "............o..." : "....o.......x...", 0.8f);
                break;
            case 1:
            case 3:
                Bass(seq, bass, bar, chord, next, "R-RO.RFA", V(1.0f));
                Arpeggio(seq, pluck, bar, chord, 67, arpRun, 0.25, V(0.55f, -0.25f, 0.3f));
                Steps(seq, kit.kick, 31, bar, "x.....x.x.......", V(1.0f));
                Steps(seq, kit.hat, 80, bar, "x.o.x.o.x.o.x.o.", V(1.0f, 0.3f));
                if (bar % 2 == 1)
                    Steps(seq, kit.openHat, 80, bar, "..............o.", V(1.0f, 0.3f));
                if (section == 3 && lastOfSection) {
                    kit.Snare(seq, bar, "....x...o.oxoxxX", 0.9f);
                } else {
                    kit.Snare(seq, bar, "....x.......x...", 1.0f);
                }
                break;
            case 2:
                Bass(seq, bass, bar, chord, next, bar % 2 ? "R---F---" : "R-------", V(0.95f));
                Arpeggio(seq, pluck, bar, chord, 67, arpWide, 0.5, V(0.7f, -0.3f, 0.4f));
                Steps(seq, kit.kick, 31, bar,
                      lastOfSection ? "x.........x...x." : "x.........x.....", V(0.95f));
                Steps(seq, kit.hat, 80, bar, "o.o.o.o.o.o.o.o.", V(0.8f, 0.3f));
                kit.Snare(seq, bar, "........x.......", 0.9f);
                break;
        }
    }

    // Bells answer the chords in the opening; the lead sings the tune; bells carry the bridge.
    seq.Phrase(bell, 16, "A5:1 F#5:1 r:2 E5:1 C#5:1 r:2 D5:1 B4:1 r:2 B4:1 D5:1 r:2",
               V(0.9f, 0.35f, 0.4f));
    const std::string_view tune =
        "F#5:1 A5:0.5 F#5:0.5 E5:1 D5:1  E5:1.5 C#5:0.5 A4:2  D5:0.5 E5:0.5 F#5:1 B5:1 A5:1  "
        "G5:1.5 F#5:0.5 D5:2  F#5:1 A5:0.5 B5:0.5 A5:1 F#5:1  E5:1 C#5:0.5 E5:0.5 A5:2  "
        "B5:1 A5:0.5 G5:0.5 F#5:1 D5:1  E5:3 r:1";
    seq.Phrase(lead, 32, tune, V(1.0f, 0.0f, 0.3f));
    seq.Phrase(bell, 64,
               "F#5:2 D5:2  B4:2 D5:1 G5:1  F#5:3 A5:1  E5:4  D5:1 F#5:1 B5:2  A5:1 G5:1 D5:2  "
               "E5:2 G5:1 B5:1  A5:2 C#6:2",
               V(1.0f, 0.3f, 0.45f));
    const std::string_view variation =
        "B5:1.5 A5:0.5 G5:1 D5:1  C#5:1 E5:1 A5:1.5 G5:0.5  F#5:1.5 E5:0.5 D5:1 A4:1  "
        "B4:1 D5:1 F#5:2  G5:1 B5:1 D6:1.5 B5:0.5  C#6:1 A5:1 E5:2  D5:1 E5:1 D5:1 A4:1  "
        "C#5:2 r:2";
    seq.Phrase(lead, 96, variation, V(1.0f, 0.0f, 0.3f));
    seq.Phrase(bell, 112, "D6:2 B5:2 C#6:2 A5:2", V(0.5f, 0.4f, 0.5f));  // a high echo
}

// --- music1 --------------------------------------------------------------------------

void ComposeMusic1(Sequencer& seq) {
    Kit kit;
    kit.kick.decay = 0.35f;
    kit.kick.pitchStart = 22.0f;
    kit.snareNoise.decay = 0.32f;
    kit.snareNoise.highpass = 1000.0f;
    kit.hat.decay = 0.045f;
    kit.hat.gain = 0.26f;
    const float swing = 0.22f;

    Instrument keys;  // an electric piano: a gently modulated sine that mellows as it rings
    keys.sine = 1.0f;
    keys.triangle = 0.15f;
    keys.fmRatio = 1.0f;
    keys.fmIndex = 0.28f;
    keys.fmDecay = 0.9f;
    keys.attack = 0.003f;
    keys.decay = 2.8f;
    keys.sustain = 0.25f;
    keys.release = 0.5f;
    keys.gain = 0.16f;

    Instrument pad;
    pad.triangle = 0.6f;
    pad.saw = 0.25f;
    pad.unison = 2;
    pad.detuneCents = 8.0f;
    pad.cutoff = 900.0f;
    pad.attack = 0.7f;
    pad.decay = 3.0f;
    pad.sustain = 0.8f;
    pad.release = 1.2f;
    pad.gain = 0.09f;

    Instrument bass;
    bass.sine = 0.8f;
    bass.triangle = 0.45f;
    bass.cutoff = 600.0f;
    bass.attack = 0.008f;
    bass.decay = 0.7f;
    bass.sustain = 0.5f;
    bass.release = 0.1f;
    bass.gain = 0.46f;

    Instrument flute;
    flute.sine = 0.8f;
    flute.triangle = 0.35f;
    flute.noise = 0.025f;
    flute.cutoff = 3200.0f;
    flute.attack = 0.05f;
    flute.decay = 0.8f;
    flute.sustain = 0.75f;
    flute.release = 0.3f;
    flute.vibratoDepth = 0.18f;
    flute.vibratoRate = 4.8f;
    flute.vibratoDelay = 0.3f;
    flute.gain = 0.24f;

    Instrument marimba;
    marimba.sine = 1.0f;
    marimba.fmRatio = 4.0f;
    marimba.fmIndex = 0.2f;
    marimba.fmDecay = 0.08f;
    marimba.attack = 0.002f;
    marimba.decay = 0.5f;
    marimba.sustain = 0.0f;
    marimba.release = 0.1f;
    marimba.gain = 0.2f;

    static constexpr std::string_view chords[kBars] = {
        "Fmaj7", "Em7",   "Dm7",   "Cmaj7",
        "Fmaj7", "Em7",   "Dm7",   "G",  // opening
        "Am7",   "Fmaj7", "C",     "G",
        "Am7",   "Fmaj7", "Dm7",   "G",  // the tune
        "Dm7",   "G7",    "Cmaj7", "Am7",
        "Dm7",   "G7",    "Em7",   "A7",  // bridge
        "Dm7",   "Em7",   "Fmaj7", "G",
        "Fmaj7", "Em7",   "Dm7",   "Gsus4"};  // varied, round again

    const std::vector<int> roll = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int bar = 0; bar < kBars; ++bar) {
        const std::string_view chord = chords[bar];
        const std::string_view next = chords[(bar + 1) % kBars];
        const int section = bar / 8;
        const bool lastOfSection = bar % 8 == 7;

        Pad(seq, pad, bar * 4, 4, chord, 52, V(1.0f, 0, 0.1f, true));
        // The keys comp: a held chord and a push on the "and" of three.
        Pad(seq, keys, bar * 4, 2.3, chord, 57, V(section == 2 ? 0.8f : 1.0f, 0, 0.2f));
        Pad(seq, keys, bar * 4 + 2.5, 1.3, chord, 57, V(0.7f, 0, 0.2f));
        if (bar % 8 == 0) Steps(seq, kit.crash, 60, bar, "x...............", V(0.8f, 0.3f));

        switch (section) {
            case 0:
                Bass(seq, bass, bar, chord, next, "R-----F-", V(0.9f));
                Steps(seq, kit.kick, 31, bar, "x......x..x.....", V(0.85f));
                Steps(seq, kit.hat, 80, bar, "x.o.x.o.x.o.x.o.", V(0.9f, -0.3f), swing);
                if (bar >= 2) kit.Snare(seq, bar, "....x.......x...", 0.75f);
                if (bar >= 4)
                    Arpeggio(seq, marimba, bar, chord, 69, roll, 0.5, V(0.6f, 0.35f, 0.35f));
                break;
            case 1:
            case 3:
                Bass(seq, bass, bar, chord, next, "R--R--FA", V(1.0f));
                Steps(seq, kit.kick, 31, bar, "x......x..x.....", V(1.0f));
                Steps(seq, kit.hat, 80, bar, "xoxoxoxoxoxoxoxo", V(0.9f, -0.3f), swing);
                if (section == 3 && lastOfSection) {
                    kit.Snare(seq, bar, "....x.......o.xx", 0.85f);
                } else {
                    kit.Snare(seq, bar, "....x.......x...", 0.9f);
                }
                if (bar % 4 == 3)
                    Steps(seq, kit.openHat, 80, bar, "..............o.", V(1.0f, -0.3f));
                break;
            case 2:
                Bass(seq, bass, bar, chord, next, "R-.R-.O-", V(0.95f));
                Steps(seq, kit.kick, 31, bar, "x.........x.....", V(0.9f));
                Steps(seq, kit.hat, 80, bar, "o.o.o.o.o.o.o.o.", V(0.8f, -0.3f), swing);
                kit.Snare(seq, bar, lastOfSection ? "........x.....o." : "........x.......", 0.85f);
                Arpeggio(seq, marimba, bar, chord, 69, roll, 0.25, V(0.45f, 0.35f, 0.3f));
                break;
        }
    }

    const std::string_view tune =
        "E5:1.5 G5:0.5 A5:1 C6:1  A5:1.5 G5:0.5 E5:2  G5:1 E5:0.5 D5:0.5 C5:1 E5:1  D5:3 r:1  "
        "E5:1 A5:1 B5:0.5 C6:1.5  B5:1 A5:0.5 G5:0.5 A5:2  F5:1 E5:0.5 D5:0.5 C5:1 A4:1  "
        "B4:1.5 C5:0.5 D5:2";
    seq.Phrase(flute, 32, tune, V(1.0f, 0.0f, 0.3f));
    seq.Phrase(marimba, 64,
               "F5:1 A5:1 C6:2  B5:1 G5:1 F5:2  E5:1 G5:1 B5:2  C6:2 A5:2  D6:1 C6:1 A5:2  "
               "B5:1 D6:1 F5:2  G5:1 B5:1 E5:2  C#5:2 E5:1 G5:1",
               V(1.3f, -0.2f, 0.4f));
    const std::string_view variation =
        "A5:1 F5:1 D5:1 C5:1  B4:1 D5:1 E5:1 G5:1  A5:2 C6:1 A5:1  B5:3 G5:1  "
        "A5:1.5 G5:0.5 F5:1 E5:1  G5:1.5 E5:0.5 D5:1 B4:1  C5:1 D5:1 F5:1 A5:1  G5:2 r:2";
    seq.Phrase(flute, 96, variation, V(1.0f, 0.0f, 0.3f));
}

// What sets the two tracks apart besides their notes.
struct TrackForm {
    const char* name;
    int bpm;
    float pumpDepth;
    float echoFeedback, echoDampHz, echoGain;  // the echo: three quarters of a beat
    void (*compose)(Sequencer&);
};
constexpr TrackForm kForms[2] = {
    {"music0", 112, 0.35f, 0.38f, 3500.0f, 0.5f, ComposeMusic0},
    {"music1", 100, 0.2f, 0.42f, 2800.0f, 0.55f, ComposeMusic1},
};

}  // namespace

// --- Making a track a piece at a time -------------------------------------------------

struct MusicSynthesis::Work {
    const TrackForm& form;
    int64_t frames;
    MixBuffer mix, echoes;
    Sequencer seq;
    float gain = 1.0f;  // the level, once measured
    explicit Work(const TrackForm& f)
        : form(f),
          frames(static_cast<int64_t>(kBars) * 4 * (kSynthRate * 60 / f.bpm)),
          mix(kSynthRate, 2, frames, true),
          echoes(kSynthRate, 1, frames, true),
          seq(mix, static_cast<float>(f.bpm), &echoes, true) {
        seq.SetPump(PumpCurve(seq, f.pumpDepth));
        f.compose(seq);
    }
};

MusicSynthesis::MusicSynthesis(int track) : track_(track < 0 ? 0 : track > 1 ? 1 : track) {}

MusicSynthesis::~MusicSynthesis() = default;

bool MusicSynthesis::Step(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const auto spent = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    };
    do {
        switch (stage_) {
            case Stage::Compose:
                // The buffers and the notes written down: one piece.
                work_ = std::make_unique<Work>(kForms[track_]);
                stage_ = Stage::Notes;
                break;
            case Stage::Notes:
                // A few notes at a time, so that a piece ends close to the budget.
                if (work_->seq.RenderPending(8) == 0) stage_ = Stage::Echoes;
                break;
            case Stage::Echoes: {
                const TrackForm& f = work_->form;
                work_->mix.AddEchoes(work_->echoes,
                                     static_cast<float>(work_->seq.beatSeconds() * 0.75),
                                     f.echoFeedback, f.echoDampHz, f.echoGain);
                ReleaseSamples(work_->echoes);
                stage_ = Stage::Level;
                break;
            }
            case Stage::Level:
                work_->gain = LevelGain(work_->mix);
                stage_ = Stage::Master;
                break;
            case Stage::Master:
                clip_ = Master(work_->mix, work_->gain, work_->form.name);
                work_.reset();
                stage_ = Stage::Done;
                break;
            case Stage::Done:
                break;
        }
    } while (stage_ != Stage::Done && spent() < budgetMs);
    return stage_ == Stage::Done;
}

AudioClip MusicSynthesis::TakeClip() {
    return std::move(clip_);
}

AudioClip MusicSynthesis::Make(int track) {
    MusicSynthesis synthesis(track);
    while (!synthesis.Step(1e300)) {
    }
    return synthesis.TakeClip();
}

AudioClip SoundBank::SynthesiseMusic0() {
    return MusicSynthesis::Make(0);
}

AudioClip SoundBank::SynthesiseMusic1() {
    return MusicSynthesis::Make(1);
}

}  // namespace sky
