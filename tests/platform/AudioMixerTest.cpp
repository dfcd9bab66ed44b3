// The mixer's decibels and the routing of sources to "musVol" and "fxVol": the gains the
// audio back end plays at, checked without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace sky::test {

// Follows a volume from decibels to the integer a channel plays at, calling each conversion
// directly, with no frame run and no sound opened. A parameter has to be exposed on the mixer
// before it can be set; a source's group then picks which parameter applies, and that gain is
// multiplied by the source's own volume. The last step scales the product to a channel volume from
// 0 to 128. Tables cover the two pure conversions, and a shared fixture covers the routing between
// them.
TEST(AudioMixer, DecibelsToGain) {
    struct Case {
        float decibels, gain;
    };
    const Case cases[] = {
        {0.0f, 1.0f},
        {-6.0206f, 0.5f},
        {-20.0f, 0.1f},
        {3.0f, 1.41254f},
        {1.0f, 1.12202f},
        {-60.0f, 0.001f},
        {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f},
        {-200.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    // The tolerance is relative, so quiet rows stay strict: at -79.9 dB it is about 1e-7, and a
    // gain of 0 would fail. The 1e-9 term serves the zero rows, where 10^(-80/20) = 1e-4 would
    // fail too, so -80 dB has to be a true cutoff.
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f + 1e-9f)
            << c.decibels << " dB";
}

TEST(AudioMixer, ParametersMustBeExposedToBeSet) {
    AudioMixer mixer;
    // A marker value: a failed GetFloat must leave the caller's variable untouched.
    float value = 7.0f;
    EXPECT_FALSE(mixer.SetFloat("musVol", 1.0f));
    EXPECT_FALSE(mixer.GetFloat("musVol", value));
    EXPECT_EQ(value, 7.0f);
    mixer.Expose("musVol", -3.0f);
    ASSERT_TRUE(mixer.GetFloat("musVol", value));
    EXPECT_EQ(value, -3.0f);
    EXPECT_TRUE(mixer.SetFloat("musVol", -80.0f));
    ASSERT_TRUE(mixer.GetFloat("musVol", value));
    EXPECT_EQ(value, -80.0f);
}

// Two sources, one in each group, under a mixer with both parameters exposed.
class MixerRouting : public ::testing::Test {
  protected:
    MixerRouting() {
        mixer = &engine.AddSubsystem(std::make_unique<AudioMixer>());
        mixer->Expose("musVol", 0.0f);
        mixer->Expose("fxVol", 0.0f);
        music = &engine.CreateObject("music").AddComponent<AudioSource>();
        music->group = MixerGroup::Music;
        effects = &engine.CreateObject("effects").AddComponent<AudioSource>();
        effects->group = MixerGroup::Effects;
    }
    float Gain(const AudioSource& s) const { return AudioSystem::SourceGain(s, mixer); }

    Engine engine;
    // These three point into objects held by the engine and are valid only while it lives.
    AudioMixer* mixer;
    AudioSource* music;
    AudioSource* effects;
};

// One group is muted while the other is raised, then the reverse, so swapped or shared routing
// would fail.
TEST_F(MixerRouting, MusicFollowsMusVolAndEffectsFollowFxVol) {
    mixer->SetFloat("musVol", -80.0f);
    mixer->SetFloat("fxVol", 1.0f);
    EXPECT_EQ(Gain(*music), 0.0f);
    EXPECT_NEAR(Gain(*effects), 1.12202f, 1e-4f);

    mixer->SetFloat("musVol", 3.0f);
    mixer->SetFloat("fxVol", -80.0f);
    EXPECT_NEAR(Gain(*music), 1.41254f, 1e-4f);
    EXPECT_EQ(Gain(*effects), 0.0f);
}

TEST_F(MixerRouting, SourceVolumeScalesTheGroupGain) {
    mixer->SetFloat("musVol", -6.0206f);
    music->volume = 0.5f;
    EXPECT_NEAR(Gain(*music), 0.25f, 1e-4f);
    music->volume = 3.0f;  // a source is at most at full volume
    EXPECT_NEAR(Gain(*music), 0.5f, 1e-4f);
    music->volume = -1.0f;
    EXPECT_EQ(Gain(*music), 0.0f);
}

TEST_F(MixerRouting, WithoutTheParameterOrAMixerASourcePlaysAtItsOwnVolume) {
    // Nothing is exposed here, and a missing parameter counts as gain 1, not as silence.
    AudioMixer bare;
    effects->volume = 0.8f;
    EXPECT_NEAR(AudioSystem::SourceGain(*effects, &bare), 0.8f, 1e-6f);
    EXPECT_NEAR(AudioSystem::SourceGain(*effects, nullptr), 0.8f, 1e-6f);
}

TEST(AudioSystem, ChannelVolumeKeepsThreeDecibelsOfHeadroom) {
    struct Case {
        float gain;
        int volume;
    };
    // The scale is 128 / 1.41 = 90.8 per unit of gain, rounded to nearest: -40 dB gives 0.908,
    // which becomes 1 where truncation would give 0. At 12 dB the product is about 361, so the cap
    // of 128 applies.
    const Case cases[] = {
        {0.0f, 0},
        {-1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {AudioMixer::DecibelsToGain(0.0f), 91},   // 128 / 1.41
        {AudioMixer::DecibelsToGain(1.0f), 102},  // the game's "on" at start
        {AudioMixer::DecibelsToGain(3.0f), 128},  // the game's "on" after a switch
        {AudioMixer::DecibelsToGain(12.0f), 128},
        {AudioMixer::DecibelsToGain(-40.0f), 1},
        {AudioMixer::DecibelsToGain(-80.0f), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioSystem::ChannelVolume(c.gain), c.volume) << c.gain;
}

}  // namespace sky::test
