// The SDL_mixer back end, on SDL's dummy and disk drivers (no sound card needed): channels
// follow the sources, the mix follows the mixer, and a missing device falls back to dummy.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace sky::test {

namespace {

AudioClip Tone(float seconds, float amplitude) {
    AudioClip clip;
    clip.name = "tone";
    clip.sampleRate = 44100;
    clip.channels = 1;
    clip.samples.resize(static_cast<size_t>(seconds * clip.sampleRate));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] =
            static_cast<int16_t>(amplitude * 32767.0f *
                                 std::sin(6.2831853f * 441.0f * static_cast<float>(i) / 44100.0f));
    return clip;
}

// An engine with a mixer and the back end, on the driver named by `driver`.
class Backend {
  public:
    explicit Backend(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        mixer = &engine.AddSubsystem(std::make_unique<AudioMixer>());
        mixer->Expose("musVol", 0.0f);
        mixer->Expose("fxVol", 0.0f);
        system = &AddAudioSystem(engine);
    }
    ~Backend() { unsetenv("SDL_AUDIODRIVER"); }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }

    Engine engine;
    AudioMixer* mixer;
    AudioSystem* system;
};

}  // namespace

TEST(AudioSystem, ChannelsFollowTheSources) {
    Backend b("dummy");
    ASSERT_TRUE(b.system->open());
    EXPECT_EQ(b.system->driver(), "dummy");
    AudioClip tone = Tone(0.5f, 0.5f);
    GameObject& object = b.engine.CreateObject("speaker");
    auto& source = object.AddComponent<AudioSource>();
    source.clip = &tone;
    source.loop = true;
    b.Frame();
    EXPECT_EQ(b.system->voiceCount(), 0);  // never played: no channel

    source.Play();
    b.Frame();
    EXPECT_TRUE(b.system->IsSounding(source));
    EXPECT_EQ(b.system->VolumeOf(source), 91);
    b.mixer->SetFloat("fxVol", 3.0f);
    source.volume = 0.5f;
    b.Frame();
    EXPECT_EQ(b.system->VolumeOf(source), 64);

    source.Stop();
    b.Frame();
    EXPECT_FALSE(b.system->IsSounding(source));
    source.Play();
    b.Frame();
    EXPECT_TRUE(b.system->IsSounding(source));

    object.SetActive(false);  // deactivation stops the source
    b.Frame();
    EXPECT_FALSE(b.system->IsSounding(source));
    EXPECT_EQ(b.system->voiceCount(), 0);

    object.SetActive(true);
    source.Play();
    b.Frame();
    EXPECT_TRUE(b.system->IsSounding(source));
    source.SetEnabled(false);
    b.Frame();
    EXPECT_EQ(b.system->voiceCount(), 0);
    source.SetEnabled(true);
    source.Play();
    b.Frame();
    EXPECT_EQ(b.system->voiceCount(), 1);
    b.engine.Remove(object);
    b.Frame();
    EXPECT_EQ(b.system->voiceCount(), 0);
}

// Music made after the first frame: a looping source played while its clip has no samples
// yet stays silent, and starts by itself once the samples are there.
TEST(AudioSystem, AClipFilledAfterPlayStartsWhenReady) {
    Backend b("dummy");
    ASSERT_TRUE(b.system->open());
    AudioClip later;
    later.name = "later";
    auto& source = b.engine.CreateObject("music").AddComponent<AudioSource>();
    source.clip = &later;
    source.loop = true;
    source.Play();
    b.Frame();
    b.Frame();
    EXPECT_FALSE(b.system->IsSounding(source));
    later.samples = Tone(0.5f, 0.3f).samples;
    b.Frame();
    EXPECT_TRUE(b.system->IsSounding(source));
}

TEST(AudioSystem, EverySourceHasItsOwnChannel) {
    Backend b("dummy");
    ASSERT_TRUE(b.system->open());
    AudioClip tone = Tone(0.5f, 0.2f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {  // more than the channels allocated at first
        auto& s = b.engine.CreateObject("s").AddComponent<AudioSource>();
        s.clip = &tone;
        s.loop = true;
        s.Play();
        sources.push_back(&s);
    }
    b.Frame();
    EXPECT_EQ(b.system->voiceCount(), 40);
    for (AudioSource* s : sources) EXPECT_TRUE(b.system->IsSounding(*s));
}

TEST(AudioSystem, WithoutADeviceItFallsBackToTheDummyDriver) {
    Backend b("no-such-driver");
    ASSERT_TRUE(b.system->open());
    EXPECT_EQ(b.system->driver(), "dummy");
}

// The disk driver writes the mix to a file: the tone is heard at its volume, then muted
// by "fxVol" at -80 dB.
TEST(AudioSystem, TheMixFollowsTheMixer) {
    std::string path = ::testing::TempDir() + "/audio_system_mix.raw";
    std::filesystem::remove(path);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    std::vector<int16_t> pcm;
    size_t mutedAt = 0;
    {
        Backend b("disk");
        ASSERT_TRUE(b.system->open());
        ASSERT_EQ(b.system->driver(), "disk");
        AudioClip tone = Tone(0.25f, 0.5f);
        auto& source = b.engine.CreateObject("speaker").AddComponent<AudioSource>();
        source.clip = &tone;
        source.loop = true;
        b.mixer->SetFloat("fxVol", 3.0f);  // full volume: the mix is the clip itself
        source.Play();
        b.Frame();
        auto fileSize = [&] {
            std::error_code ec;
            auto size = std::filesystem::file_size(path, ec);
            return ec ? size_t{0} : static_cast<size_t>(size);
        };
        // The driver writes in real time; wait for a third of a second of sound (bounded,
        // so that a stalled driver fails the test instead of hanging it).
        auto waitFor = [&](size_t bytes) {
            for (int i = 0; i < 500 && fileSize() < bytes; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        waitFor(44100 * 4 / 3);
        b.mixer->SetFloat("fxVol", -80.0f);
        b.Frame();
        mutedAt = fileSize();
        waitFor(mutedAt + 44100 * 4 / 3);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    pcm.resize(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    std::filesystem::remove(path);
    ASSERT_GT(pcm.size(), 44100u);

    auto peak = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to && i < pcm.size(); ++i) p = std::max(p, std::abs(int{pcm[i]}));
        return p;
    };
    // Stereo frames of 4 bytes. Loud before the mute (give the first buffer time to fill),
    // and silent from a buffer after it on.
    size_t mutedSample = mutedAt / 2;
    EXPECT_NEAR(peak(0, mutedSample), 0.5 * 32767, 400);
    // A buffer in flight and one in the file's stdio buffer, twice over for safety.
    const size_t latency = 4 * 2048;
    ASSERT_GT(pcm.size(), mutedSample + latency + 1000);
    EXPECT_EQ(peak(mutedSample + latency, pcm.size()), 0);
}

}  // namespace sky::test
