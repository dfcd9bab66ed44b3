// The sound player: an effect by number on its one source, a new one cutting the last.
#include <gtest/gtest.h>

#include <vector>

#include "level/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace sky::test {

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() {
        effects.resize(8);
        for (size_t i = 0; i < effects.size(); ++i) effects[i].samples.assign(44100, 100);
        GameObject& hud = engine.CreateObject("Hud");
        source = &hud.AddComponent<AudioSource>();
        player = &hud.AddComponent<AudioManager>();
        for (auto& e : effects) player->clips.push_back(&e);
        player->clips[3] = nullptr;  // a number without a clip
        engine.RunFrame(0.02f);
    }
    Engine engine;
    std::vector<AudioClip> effects;
    AudioSource* source;
    AudioManager* player;
};

TEST_F(AudioManagerTest, ASecondEffectReplacesTheFirst) {
    player->PlayThisSound(2);
    EXPECT_EQ(source->clip, &effects[2]);
    EXPECT_TRUE(source->isPlaying());
    const uint64_t first = source->playSerial();
    engine.RunFrame(0.1f);
    player->PlayThisSound(7);
    EXPECT_EQ(source->clip, &effects[7]);
    EXPECT_EQ(source->playSerial(), first + 1);
    EXPECT_DOUBLE_EQ(source->startedAt(), engine.time.unscaledTime);
    player->PlayThisSound(7);  // the same effect again starts over
    EXPECT_EQ(source->playSerial(), first + 2);
}

TEST_F(AudioManagerTest, NumbersWithoutAClipPlayNothing) {
    player->PlayThisSound(4);
    const uint64_t serial = source->playSerial();
    player->PlayThisSound(8);
    player->PlayThisSound(-1);
    EXPECT_EQ(source->playSerial(), serial);
    EXPECT_EQ(source->clip, &effects[4]);
    player->PlayThisSound(3);  // an empty slot stops the effect playing
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace sky::test
