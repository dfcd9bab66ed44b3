// The music player's choice of tracks: never the same twice in a row (also across a scene
// change, through the kept last track), the neighbour rule at both ends, and the 60 s timer
// on game time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "level/RandomMusic.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace sky::test {

namespace {

// A game manager that survives scene loads, and a scene with one music player over
// `count` tracks.
class MusicScene {
  public:
    MusicScene(int count, int lastMusic, uint64_t seed = 1) : engine(seed) {
        tracks.resize(static_cast<size_t>(count));
        manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        manager->lastMusic = lastMusic;
        engine.RegisterScene(1, [this](Engine& e) { Build(e); });
        engine.RegisterScene(2, [this](Engine& e) { Build(e); });
        engine.LoadSceneNow(1);
    }
    void Build(Engine& e) {
        GameObject& object = e.CreateObject("Music");
        object.AddComponent<AudioSource>().loop = true;
        auto& music = object.AddComponent<RandomMusic>();
        for (auto& t : tracks) music.clips.push_back(&t);
    }
    RandomMusic& Music() { return *engine.FindObjectOfType<RandomMusic>(); }
    AudioSource& Source() { return *engine.FindObjectOfType<AudioSource>(); }
    int last() const { return manager->lastMusic; }
    void Run(double seconds, float frame = 1.0f / 60.0f) {
        for (double t = 0.0; t < seconds; t += frame) engine.RunFrame(frame);
    }

    std::vector<AudioClip> tracks;
    Engine engine;
    GameManager* manager;
};

// A seed whose first integer draw in [0, count) is `draw`.
uint64_t SeedDrawing(int draw, int count) {
    for (uint64_t seed = 1;; ++seed) {
        Random r(seed);
        if (r.Range(0, count) == draw) return seed;
    }
}

}  // namespace

TEST(RandomMusic, TheDrawMovesOffTheLastTrackToItsNeighbour) {
    struct Case {
        int tracks, lastMusic, draw, expected;
    };
    const Case cases[] = {
        {4, 0, 0, 1},                               // at the bottom: the track above
        {4, 3, 3, 2},                               // at the top: the track below
        {4, 2, 2, 1},                               // in between: the track below
        {4, 1, 3, 3},                               // a different draw stands
        {2, 1, 1, 0}, {2, 0, 0, 1}, {3, -1, 0, 0},  // nothing played yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.tracks << " tracks, last " << c.lastMusic << ", draw " << c.draw);
        MusicScene scene(c.tracks, c.lastMusic, SeedDrawing(c.draw, c.tracks));
        scene.engine.RunFrame(1.0f / 60.0f);  // first activation starts a track
        EXPECT_EQ(scene.Music().num, c.expected);
        EXPECT_EQ(scene.last(), c.expected);
        EXPECT_EQ(scene.Source().clip, &scene.tracks[static_cast<size_t>(c.expected)]);
        EXPECT_TRUE(scene.Source().isPlaying());
    }
}

TEST(RandomMusic, TwoTracksAlternateEverySixtySecondsAndAtEverySceneChange) {
    MusicScene scene(2, -1);
    scene.engine.RunFrame(1.0f / 60.0f);
    std::vector<int> order = {scene.Music().num};
    std::vector<double> changedAt = {scene.engine.time.time};
    uint64_t plays = scene.Source().playSerial();
    const float frame = 1.0f / 60.0f;
    while (changedAt.size() < 7) {
        scene.engine.RunFrame(frame);
        if (scene.Source().playSerial() != plays) {
            plays = scene.Source().playSerial();
            order.push_back(scene.Music().num);
            changedAt.push_back(scene.engine.time.time);
        }
    }
    // A change comes at the first frame at which more than 60 s have passed.
    for (size_t i = 1; i < changedAt.size(); ++i) {
        double interval = changedAt[i] - changedAt[i - 1];
        EXPECT_GT(interval, 60.0);
        EXPECT_LE(interval, 60.0 + 1.5 * frame);
    }
    for (int round = 0; round < 6; ++round) {
        scene.engine.LoadScene(round % 2 ? 1 : 2);
        scene.engine.RunFrame(1.0f / 60.0f);  // the old player goes, the new one starts
        scene.engine.RunFrame(1.0f / 60.0f);
        order.push_back(scene.Music().num);
    }
    for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << "at " << i;
}

TEST(RandomMusic, NeverTheSameTrackTwiceInARowAmongMany) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        MusicScene scene(5, -1, seed);
        scene.engine.RunFrame(1.0f / 60.0f);
        int previous = scene.Music().num;
        std::vector<int> seen(5, 0);
        seen[static_cast<size_t>(previous)]++;
        for (int i = 0; i < 40; ++i) {
            scene.Music().NewMusic();
            int now = scene.Music().num;
            ASSERT_NE(now, previous) << "seed " << seed;
            ASSERT_EQ(now, scene.last());
            seen[static_cast<size_t>(now)]++;
            previous = now;
        }
        for (int count : seen) EXPECT_GT(count, 0) << "a track is never chosen, seed " << seed;
    }
}

TEST(RandomMusic, TheTimerFollowsTheTimeScale) {
    MusicScene scene(3, -1);
    scene.engine.RunFrame(1.0f / 60.0f);
    const int first = scene.Music().num;
    const uint64_t plays = scene.Source().playSerial();

    scene.engine.time.timeScale = 0.0f;  // paused: the track plays on, no change comes
    scene.Run(180.0);
    EXPECT_EQ(scene.Music().num, first);
    EXPECT_EQ(scene.Source().playSerial(), plays);
    EXPECT_LT(scene.Music().timer, 0.1f);

    scene.engine.time.timeScale = 2.0f;  // fast: 60 s of game time in 30 s
    scene.Run(29.8);
    EXPECT_EQ(scene.Source().playSerial(), plays);
    scene.Run(0.3);
    EXPECT_EQ(scene.Source().playSerial(), plays + 1);
    EXPECT_NE(scene.Music().num, first);
}

TEST(RandomMusic, WithoutAManagerItStillAvoidsRepeats) {
    Engine engine;
    std::vector<AudioClip> tracks(2);
    GameObject& object = engine.CreateObject("Music");
    auto& source = object.AddComponent<AudioSource>();
    auto& music = object.AddComponent<RandomMusic>();
    music.clips = {&tracks[0], &tracks[1]};
    engine.RunFrame(0.02f);
    int previous = music.num;
    music.NewMusic();
    EXPECT_NE(music.num, previous);
    EXPECT_EQ(source.clip, &tracks[static_cast<size_t>(music.num)]);
}

TEST(RandomMusic, OneTrackOrNoneIsSafe) {
    for (int count : {0, 1}) {
        MusicScene scene(count, 0);
        scene.Run(130.0);
        if (count == 1) {
            EXPECT_EQ(scene.Music().num, 0);  // there is no other track to move to
            EXPECT_EQ(scene.Source().clip, &scene.tracks[0]);
            EXPECT_EQ(scene.Source().playSerial(), 3u);
        } else {
            EXPECT_EQ(scene.Source().clip, nullptr);
            EXPECT_EQ(scene.Source().playSerial(), 0u);
        }
    }
}

}  // namespace sky::test
