// The start-up synthesiser's parts: note names and chords, the looping mix buffer, echoes
// that wrap round a loop, instrument notes that end in silence, and WAV encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Instrument.h"
#include "platform/audio/MixBuffer.h"
#include "platform/audio/Sequencer.h"
#include "platform/audio/WavFile.h"

namespace sky::test {

TEST(Sequencer, NoteNames) {
    struct Case {
        const char* name;
        int midi;
    };
    const Case cases[] = {{"C4", 60},  {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"B3", 59},
                          {"Cb4", 59}, {"G1", 31}, {"E6", 88},  {"c4", 60},  {"H4", -1},
                          {"C", -1},   {"C#", -1}, {"C4x", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(Sequencer::NoteNumber(c.name), c.midi) << c.name;
    EXPECT_NEAR(Sequencer::Hz(69), 440.0f, 1e-3f);
    EXPECT_NEAR(Sequencer::Hz(57), 220.0f, 1e-3f);
}

TEST(Sequencer, ChordsAreVoicedInOneOctaveFromTheLowestNote) {
    struct Case {
        const char* chord;
        std::vector<int> notes;  // voiced from G3 (55)
    };
    const Case cases[] = {
        {"D", {57, 62, 66}},          // A3 D4 F#4
        {"Bm", {59, 62, 66}},         // B3 D4 F#4
        {"G", {55, 59, 62}},          // G3 B3 D4
        {"Em7", {55, 59, 62, 64}},    // G3 B3 D4 E4
        {"Fmaj7", {57, 60, 64, 65}},  // A3 C4 E4 F4
        {"Asus4", {57, 62, 64}},      // A3 D4 E4
        {"C#dim", {55, 61, 64}},      // G3 C#4 E4
        {"Xm", {}},
        {"Dfoo", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sequencer::Chord(c.chord, 55), c.notes) << c.chord;
    EXPECT_EQ(Sequencer::Root("Bm7", 33), 35);
    EXPECT_EQ(Sequencer::Root("Gsus4", 33), 43);
    EXPECT_EQ(Sequencer::Root("A", 33), 33);
}

TEST(Sequencer, PhrasesAdvanceByTheirLengthsAndRepeatTheLastOne) {
    MixBuffer out(1000, 1, 10000, false);
    Sequencer seq(out, 60.0f);  // a beat is 1000 frames
    Instrument click;
    click.sine = 1.0f;
    click.attack = 0.001f;
    click.decay = 0.05f;
    click.sustain = 0.0f;
    click.release = 0.01f;
    double end = seq.Phrase(click, 1.0, "A3:0.5 r:1 B3 C4:2", Sequencer::Voice{});
    EXPECT_DOUBLE_EQ(end, 1.0 + 0.5 + 1.0 + 1.0 + 2.0);
    // Notes at beats 1, 2.5 (B4 after the rest) and 3.5; nothing before beat 1.
    auto energy = [&](int from, int to) {
        double e = 0;
        for (int i = from; i < to; ++i) e += std::fabs(out.samples()[static_cast<size_t>(i)]);
        return e;
    };
    EXPECT_EQ(energy(0, 1000), 0.0);
    EXPECT_GT(energy(1000, 1100), 0.0);
    EXPECT_EQ(energy(1600, 2500), 0.0);
    EXPECT_GT(energy(2500, 2600), 0.0);
    EXPECT_GT(energy(3500, 3600), 0.0);
    EXPECT_EQ(seq.renderedNotes(), 3u);
}

TEST(Sequencer, ARecurringNoteIsRenderedOnce) {
    MixBuffer out(8000, 2, 8000 * 8, true);
    Sequencer seq(out, 120.0f);
    Instrument pluck;
    pluck.saw = 1.0f;
    for (int i = 0; i < 16; ++i) seq.Note(pluck, i * 0.75, 0.5, 60, Sequencer::Voice{});
    seq.Note(pluck, 0.0, 0.5, 62, Sequencer::Voice{});
    EXPECT_EQ(seq.renderedNotes(), 2u);
}

// Notes written down and rendered later, a few at a time, make the very same samples (main
// mix, echo send, pumped notes) as notes rendered at once, though the instruments played are
// gone (or changed) by then; and the shared renderings are shared the same way.
TEST(Sequencer, DeferredNotesMixToTheSameSamples) {
    MixBuffer nowOut(8000, 2, 8000 * 4, true), nowSend(8000, 1, 8000 * 4, true);
    MixBuffer laterOut(8000, 2, 8000 * 4, true), laterSend(8000, 1, 8000 * 4, true);
    Sequencer now(nowOut, 120.0f, &nowSend);
    Sequencer later(laterOut, 120.0f, &laterSend, true);
    const std::vector<float> pump = {0.5f, 1.0f, 0.75f};
    now.SetPump(pump);
    later.SetPump(pump);
    const auto play = [](Sequencer& seq) {
        Instrument pluck, pad;
        pluck.saw = 1.0f;
        pluck.noise = 0.3f;  // noise is seeded per rendering: order matters
        pad.sine = 1.0f;
        pad.unison = 2;
        for (int i = 0; i < 12; ++i) {
            Sequencer::Voice v;
            v.velocity = 0.5f + 0.05f * i;
            v.pan = i % 2 ? 0.4f : -0.4f;
            v.send = i % 3 ? 0.3f : 0.0f;
            v.pump = i % 4 == 0;
            seq.Note(i % 2 ? pluck : pad, i * 0.6, 0.5 + (i % 3) * 0.25, 57 + i % 5, v);
        }
        seq.Phrase(pluck, 3.0, "C5:0.5 E5 G5 r:1 C6", Sequencer::Voice{});
        pluck.saw = 0.0f;  // the notes already written keep the instrument as it was
    };
    play(now);
    play(later);
    EXPECT_EQ(later.renderedNotes(), 0u);
    ASSERT_GT(later.pendingNotes(), 10u);
    size_t left = later.pendingNotes();
    while (left > 0) {
        const size_t before = left;
        left = later.RenderPending(3);
        EXPECT_EQ(before - left, std::min<size_t>(before, 3));
    }
    EXPECT_EQ(later.renderedNotes(), now.renderedNotes());
    EXPECT_EQ(laterOut.samples(), nowOut.samples());
    EXPECT_EQ(laterSend.samples(), nowSend.samples());
    EXPECT_EQ(later.RenderPending(5), 0u);
}

TEST(MixBuffer, ALoopingBufferWrapsWhatRingsPastItsEnd) {
    MixBuffer loop(100, 1, 10, true), once(100, 1, 10, false);
    const std::vector<float> ramp = {1, 2, 3, 4, 5};
    loop.Add(ramp, 8, 1.0f);
    once.Add(ramp, 8, 1.0f);
    EXPECT_EQ(loop.samples(), (std::vector<float>{3, 4, 5, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(once.samples(), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
    loop.Add(ramp, -2, 1.0f);  // before the start of a loop is its end
    EXPECT_EQ(loop.samples(), (std::vector<float>{6, 8, 10, 0, 0, 0, 0, 0, 2, 4}));
    once.Add(ramp, -2, 1.0f);
    EXPECT_EQ(once.samples(), (std::vector<float>{3, 4, 5, 0, 0, 0, 0, 0, 1, 2}));
}

TEST(MixBuffer, PanIsEqualPowerAndShapeScalesEachFrame) {
    MixBuffer out(100, 2, 4, false);
    out.Add({1, 1, 1, 1}, 0, 1.0f, 0.0f);
    EXPECT_NEAR(out.samples()[0], 1.0f, 1e-5f);
    EXPECT_NEAR(out.samples()[1], 1.0f, 1e-5f);
    MixBuffer left(100, 2, 4, false);
    const std::vector<float> shape = {1.0f, 0.5f};
    left.Add({1, 1, 1, 1}, 0, 1.0f, -1.0f, &shape);
    EXPECT_NEAR(left.samples()[0], 1.41421f, 1e-4f);
    EXPECT_NEAR(left.samples()[1], 0.0f, 1e-5f);
    EXPECT_NEAR(left.samples()[2], 0.70711f, 1e-4f);  // frame 1 at half
    EXPECT_NEAR(left.samples()[4], 1.41421f, 1e-4f);  // the shape repeats
}

TEST(MixBuffer, EchoesOfALoopsEndSoundAtItsStart) {
    const int rate = 1000;
    MixBuffer send(rate, 1, 2000, true), mix(rate, 2, 2000, true);
    send.Add({1.0f}, 1900, 1.0f);  // an impulse 0.1 s before the end
    mix.AddEchoes(send, 0.25f, 0.5f, 400.0f, 1.0f);
    // The first repeat falls at 2150, i.e. frame 150 of the loop, on the left.
    float early = 0.0f, late = 0.0f;
    for (int f = 100; f < 300; ++f) early += std::fabs(mix.samples()[static_cast<size_t>(2 * f)]);
    for (int f = 1000; f < 1900; ++f) late += std::fabs(mix.samples()[static_cast<size_t>(2 * f)]);
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(late, early);  // the repeats fade
    // The right channel answers a delay later (ping-pong).
    float right = 0.0f;
    for (int f = 350; f < 550; ++f)
        right += std::fabs(mix.samples()[static_cast<size_t>(2 * f + 1)]);
    EXPECT_GT(right, 0.02f);
}

TEST(MixBuffer, ToClipBendsPeaksUnderTheLimit) {
    MixBuffer out(100, 1, 5, false);
    out.samples() = {0.1f, -0.3f, 0.9f, -2.0f, 50.0f};
    AudioClip clip = out.ToClip("x", 1.0f, 0.5f);
    EXPECT_EQ(clip.samples[0], 3277);  // below the knee: unchanged
    EXPECT_EQ(clip.samples[1], -9830);
    for (int16_t s : clip.samples) EXPECT_LE(std::abs(s), 16384);
    EXPECT_GT(clip.samples[4], clip.samples[2]);  // still monotonic
    EXPECT_LT(clip.samples[3], 0);
}

TEST(Instrument, ANoteRingsThroughItsGateAndEndsInSilence) {
    Instrument pad;
    pad.saw = 1.0f;
    pad.unison = 3;
    pad.detuneCents = 10.0f;
    pad.cutoff = 2000.0f;
    pad.attack = 0.05f;
    pad.release = 0.3f;
    const int rate = 44100;
    std::vector<float> note = pad.Render(220.0f, 1.0f, rate);
    ASSERT_EQ(static_cast<int64_t>(note.size()), pad.RenderedLength(1.0f, rate));
    EXPECT_NEAR(static_cast<double>(note.size()) / rate, 1.3, 0.001);
    auto rms = [&](double from, double to) {
        double sum = 0.0;
        size_t a = static_cast<size_t>(from * rate), b = static_cast<size_t>(to * rate);
        for (size_t i = a; i < b; ++i) sum += note[i] * note[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    };
    EXPECT_GT(rms(0.5, 0.9), 0.1);                    // held
    EXPECT_LT(rms(1.25, 1.3), rms(0.5, 0.9) * 0.05);  // released
    EXPECT_LT(std::fabs(note.back()), 1e-4f);         // and no click at the very end
    for (float s : note) ASSERT_TRUE(std::isfinite(s));
}

TEST(WavFile, RoundTripAndRejectsWhatIsNotSixteenBitPcm) {
    AudioClip clip;
    clip.name = "t";
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {0, 1, -1, 32767, -32768, 1234};
    std::vector<uint8_t> bytes = WavFile::Encode(clip);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    AudioClip back;
    std::string error;
    ASSERT_TRUE(WavFile::Decode(bytes, back, error)) << error;
    EXPECT_EQ(back.samples, clip.samples);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);

    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 50);
    EXPECT_FALSE(WavFile::Decode(truncated, back, error));
    EXPECT_NE(error.find("past the end"), std::string::npos);
    std::vector<uint8_t> eightBit = bytes;
    eightBit[34] = 8;  // bits per sample
    EXPECT_FALSE(WavFile::Decode(eightBit, back, error));
    EXPECT_FALSE(WavFile::Decode({'R', 'I', 'F', 'F'}, back, error));

    std::string dir = ::testing::TempDir();
    std::string path = dir + "/synth_test.wav";
    ASSERT_TRUE(WavFile::Write(clip, path, error)) << error;
    AudioClip read;
    ASSERT_TRUE(WavFile::Read(path, read, error)) << error;
    EXPECT_EQ(read.samples, clip.samples);
    std::remove(path.c_str());
    EXPECT_FALSE(WavFile::Write(clip, dir + "/no/such/dir/x.wav", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace sky::test
