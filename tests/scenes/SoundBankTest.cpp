// Every clip of the sound bank: there, audible, unclipped, of its intended length, and the
// music long enough and looping without a seam.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "look/SoundBank.h"
#include "platform/audio/WavFile.h"
#include "scenes/Program.h"

namespace sky::test {

namespace {

struct Levels {
    double peak = 0.0, rms = 0.0;  // fractions of full scale
    int fullScaleRuns = 0;         // adjacent samples both at the rails: clipping
};

Levels Measure(const AudioClip& clip) {
    Levels l;
    double sum = 0.0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        double v = clip.samples[i] / 32768.0;
        l.peak = std::max(l.peak, std::fabs(v));
        sum += v * v;
        if (i > 0 && std::abs(int{clip.samples[i]}) >= 32767 &&
            std::abs(int{clip.samples[i - 1]}) >= 32767)
            ++l.fullScaleRuns;
    }
    l.rms = clip.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.samples.size()));
    return l;
}

double Db(double v) {
    return 20.0 * std::log10(std::max(v, 1e-9));
}

class SoundBankTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bank = std::make_unique<SoundBank>(); }
    static void TearDownTestSuite() { bank.reset(); }
    static std::unique_ptr<SoundBank> bank;
};
std::unique_ptr<SoundBank> SoundBankTest::bank;

}  // namespace

TEST_F(SoundBankTest, EveryClipIsAudibleUnclippedAndOfItsLength) {
    struct Expected {
        const char* name;
        double seconds;
        int channels;
        double minRmsDb, maxPeakDb;
    };
    // Effects peak at -4.4 dBFS; music is gentler, its peaks below -6 dBFS.
    const Expected table[] = {
        {"effect0", 0.75, 1, -30, -4},
        {"effect1", 1.1, 1, -30, -4},
        {"effect2", 0.42, 1, -30, -4},
        {"effect4", 0.30, 1, -30, -4},
        {"effect7", 0.70, 1, -30, -4},
        {"webShot", 0.26, 1, -30, -4},
        {"flyCapsule", 1.3, 1, -30, -4},
        {"finishCry", 1.0, 1, -30, -4},
        {"music0", 32 * 4 * 60.0 / 112, 2, -24, -6},
        {"music1", 32 * 4 * 60.0 / 100, 2, -24, -6},
    };
    EXPECT_EQ(bank->clips().size(), std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const AudioClip* clip = bank->Get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, e.channels);
        EXPECT_EQ(clip->samples.size() % static_cast<size_t>(e.channels), 0u);
        EXPECT_NEAR(clip->length(), e.seconds, 1.0 / 44100);
        Levels l = Measure(*clip);
        EXPECT_GT(Db(l.rms), e.minRmsDb);
        EXPECT_LT(Db(l.peak), e.maxPeakDb);
        EXPECT_EQ(l.fullScaleRuns, 0);
        // Not silent at the start either (a clip that starts late feels laggy), and ends
        // quietly so that nothing clicks when it stops.
        size_t head =
            std::min<size_t>(clip->samples.size(), static_cast<size_t>(0.05 * 44100 * e.channels));
        int headPeak = 0;
        for (size_t i = 0; i < head; ++i)
            headPeak = std::max(headPeak, std::abs(int{clip->samples[i]}));
        EXPECT_GT(headPeak, 300);
        if (e.channels == 1) {
            EXPECT_LT(std::abs(int{clip->samples.back()}), 200);
        }
    }
}

TEST_F(SoundBankTest, EffectsByNumberAndTheMusicTracks) {
    std::vector<const AudioClip*> effects = bank->Effects();
    ASSERT_EQ(effects.size(), 8u);
    for (int n : {0, 1, 2, 4, 7}) {
        ASSERT_NE(effects[static_cast<size_t>(n)], nullptr) << n;
        EXPECT_EQ(effects[static_cast<size_t>(n)]->name, "effect" + std::to_string(n));
    }
    for (int n : {3, 5, 6}) EXPECT_EQ(effects[static_cast<size_t>(n)], nullptr) << n;
    std::vector<const AudioClip*> music = bank->Music();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0], bank->Get("music0"));
    EXPECT_EQ(music[1], bank->Get("music1"));
    EXPECT_EQ(bank->Get("nothing"), nullptr);
}

// Music made later: the tracks' clips exist from the start (sources point at them), empty,
// and are filled one per call, in place, to the same samples as a bank made all at once.
TEST_F(SoundBankTest, MusicMadeLaterFillsTheSameClipsOneAtATime) {
    SoundBank later(SoundBank::MusicTiming::Later);
    const std::vector<const AudioClip*> music = later.Music();
    ASSERT_EQ(music.size(), 2u);
    ASSERT_NE(music[0], nullptr);
    ASSERT_NE(music[1], nullptr);
    EXPECT_TRUE(music[0]->samples.empty());
    EXPECT_TRUE(music[1]->samples.empty());
    EXPECT_FALSE(later.musicReady());
    EXPECT_EQ(later.Get("effect0")->samples, bank->Get("effect0")->samples);

    EXPECT_TRUE(later.SynthesiseNextTrack());
    EXPECT_FALSE(music[0]->samples.empty());
    EXPECT_TRUE(music[1]->samples.empty());
    EXPECT_TRUE(later.SynthesiseNextTrack());
    EXPECT_FALSE(later.SynthesiseNextTrack());
    EXPECT_TRUE(later.musicReady());
    EXPECT_EQ(later.Music(), music);
    for (const char* name : {"music0", "music1"}) {
        EXPECT_EQ(later.Get(name)->samples, bank->Get(name)->samples) << name;
        EXPECT_EQ(later.Get(name)->channels, bank->Get(name)->channels) << name;
    }
}

// A track made a piece at a time (the web page's frames): each step a small piece, many of
// them, and the same clip as a track made at once. A bank with everything made later fills
// its clips in place: the effects in one call, the tracks one after the other.
TEST_F(SoundBankTest, MusicMadeInPiecesIsTheSameMusic) {
    MusicSynthesis pieces(1);
    int steps = 0;
    while (!pieces.Step(0.0)) ++steps;
    EXPECT_GT(steps, 50) << "a budget of nothing is one small piece a step";
    EXPECT_TRUE(pieces.done());
    const AudioClip clip = pieces.TakeClip();
    EXPECT_EQ(clip.name, "music1");
    EXPECT_EQ(clip.samples, bank->Get("music1")->samples);

    SoundBank later(SoundBank::MusicTiming::Later, true);
    const std::vector<const AudioClip*> effects = later.Effects(), music = later.Music();
    for (const char* name : {"effect0", "effect7", "webShot", "finishCry"}) {
        ASSERT_NE(later.Get(name), nullptr) << name;
        EXPECT_TRUE(later.Get(name)->samples.empty()) << name;
        EXPECT_EQ(later.Get(name)->channels, 1) << name;
    }
    EXPECT_TRUE(later.SynthesiseEffectsNow());
    EXPECT_FALSE(later.SynthesiseEffectsNow());
    EXPECT_EQ(later.Effects(), effects) << "filled in place";
    for (const auto& clip : bank->clips()) {
        if (clip->name.rfind("music", 0) == 0) continue;
        ASSERT_NE(later.Get(clip->name), nullptr) << clip->name;
        EXPECT_EQ(later.Get(clip->name)->samples, clip->samples) << clip->name;
        EXPECT_EQ(later.Get(clip->name)->channels, clip->channels) << clip->name;
    }
    int calls = 0;
    while (later.SynthesiseMusicFor(5.0)) {
        ++calls;
        if (music[0]->samples.empty()) {
            EXPECT_TRUE(music[1]->samples.empty()) << "one track after the other";
        }
    }
    EXPECT_GT(calls, 2);
    EXPECT_TRUE(later.musicReady());
    EXPECT_EQ(later.Music(), music);
    for (const char* name : {"music0", "music1"}) {
        EXPECT_EQ(later.Get(name)->samples, bank->Get(name)->samples) << name;
        EXPECT_EQ(later.Get(name)->name, name);
    }
}

// Music made in the background: the effects are there at once, the tracks' clips stay
// empty until a frame's end after their thread is done, and are then the same clips with
// the same samples as a bank made all at once. A bank dropped while its music is still
// being made stops it and ends its thread.
TEST_F(SoundBankTest, MusicMadeInTheBackgroundFillsTheSameClipsAtAFramesEnd) {
    { SoundBank dropped(SoundBank::MusicTiming::Background); }
    SoundBank background(SoundBank::MusicTiming::Background);
    const std::vector<const AudioClip*> music = background.Music();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(background.Get("effect0")->samples, bank->Get("effect0")->samples);
    EXPECT_TRUE(music[0]->samples.empty()) << "filled only at a frame's end";
    for (int frame = 0; frame < 6000 && !background.musicReady(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        background.EndFrame();
    }
    ASSERT_TRUE(background.musicReady());
    EXPECT_EQ(background.Music(), music);
    for (const char* name : {"music0", "music1"}) {
        EXPECT_EQ(background.Get(name)->samples, bank->Get(name)->samples) << name;
        EXPECT_EQ(background.Get(name)->channels, bank->Get(name)->channels) << name;
    }
}

// The music player changes track every 60 s, and a paused game leaves a track looping:
// tracks must outlast 60 s and join end to start like any two neighbouring samples.
TEST_F(SoundBankTest, MusicIsLongAndLoopsWithoutASeam) {
    for (const AudioClip* track : bank->Music()) {
        SCOPED_TRACE(track->name);
        EXPECT_GT(track->length(), 60.0f);
        const int16_t* s = track->samples.data();
        const size_t size = track->samples.size(), frames = size / 2;
        for (size_t ch = 0; ch < 2; ++ch) {
            // The sizes of the steps between neighbouring samples, counted by size (a step is
            // below 65536), and the 99.9th percentile of them read off the counts.
            std::vector<size_t> counts(65536, 0);
            for (size_t f = 1; f < frames; ++f)
                ++counts[std::abs(s[2 * f + ch] - s[2 * f - 2 + ch])];
            const size_t rank = (frames - 1) * 999 / 1000;
            int typical = 0;  // the 99.9th percentile step
            for (size_t below = counts[0]; below <= rank;) below += counts[++typical];
            int seam = std::abs(s[ch] - s[2 * (frames - 1) + ch]);
            EXPECT_LE(seam, typical) << "channel " << ch;
        }
        // Its sections differ: the loudness of the four 8-bar sections is not one value.
        std::vector<double> sections;
        for (int q = 0; q < 4; ++q) {
            double sum = 0.0;
            for (size_t i = size * q / 4; i < size * (q + 1) / 4; ++i)
                sum += static_cast<double>(s[i]) * s[i];
            sections.push_back(std::sqrt(sum / (size / 4.0)));
        }
        auto [lo, hi] = std::minmax_element(sections.begin(), sections.end());
        EXPECT_GT(*hi / *lo, 1.05);
    }
}

// The windowed game makes its music only where it is heard: on SDL's dummy driver (no sound
// device) the tracks are left unmade, the effects made; on a driver that plays (the disk
// driver here) the music is made in the background.
TEST(WindowedGameSound, MusicIsMadeOnlyWhereItIsHeard) {
    for (const char* driver : {"dummy", "disk"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        Options options;
        options.dataDir = ::testing::TempDir() + "windowed-sound-" + std::to_string(getpid());
        Engine engine(1);
        AssembleGame(engine, RunMode::Window, options);
        const SoundBank* bank = engine.GetSubsystem<SoundBank>();
        ASSERT_NE(bank, nullptr);
        EXPECT_FALSE(bank->Get("effect0")->samples.empty());
        const bool heard = std::string(driver) != "dummy";
        EXPECT_EQ(bank->musicTiming(),
                  heard ? SoundBank::MusicTiming::Background : SoundBank::MusicTiming::Later);
        std::filesystem::remove_all(options.dataDir);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(SoundBankTest, DumpWritesEveryClipAsWav) {
    // Each test process its own folder: builds in other checkouts run this test side by side.
    std::string dir = ::testing::TempDir() + "/sound_bank_dump-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::string error;
    ASSERT_TRUE(bank->Dump(dir, error)) << error;
    for (const auto& clip : bank->clips()) {
        AudioClip back;
        ASSERT_TRUE(WavFile::Read(dir + "/" + clip->name + ".wav", back, error)) << error;
        EXPECT_EQ(back.samples, clip->samples);
        EXPECT_EQ(back.channels, clip->channels);
    }
    std::filesystem::remove_all(dir);
    // A directory that cannot be made is an error, not a crash.
    EXPECT_FALSE(bank->Dump("/dev/null/sounds", error));
    EXPECT_NE(error.find("/dev/null/sounds"), std::string::npos);
}

}  // namespace sky::test
