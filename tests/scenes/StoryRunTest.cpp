// A story level with its rival, played by the game's own player: the near zone parks the
// far pieces of a long street and the run must not notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "EntryPaths.h"
#include "dev/AutoPlay.h"
#include "level/PlayManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/LevelFile.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"
#include "scenes/StoryScene.h"

namespace sky::test {

namespace {

// A street of 1000 units with buildings on both sides and coins along it; as level 1 it
// has a rival.
constexpr const char* kLongStreet = R"({
  "city": 0,
  "start": {"z": 0, "y": 22},
  "finish": {"z": 1000},
  "left": [{"gap": 0, "depth": 120, "height": 50}, {"depth": 90, "height": 56},
           {"depth": 110, "height": 52}, {"depth": 80, "height": 58},
           {"depth": 120, "height": 54}, {"depth": 100, "height": 50},
           {"depth": 120, "height": 56}, {"depth": 110, "height": 52},
           {"depth": 120, "height": 55}],
  "right": [{"gap": 30, "depth": 150, "height": 60}, {"depth": 200, "height": 62},
            {"depth": 150, "height": 58}, {"depth": 200, "height": 60}],
  "coinArcs": [{"from": [0, 22, 20], "to": [0, 22, 50]}, {"from": [0, 24, 300], "to": [0, 24, 330]},
               {"from": [0, 24, 600], "to": [0, 24, 630]}]
})";

// Plays level 1 headless on a fresh engine until game time reaches `seconds`, and returns what the
// comparison needs: the logged entries, the highest parked count and the recorder's final hash.
// Two calls differ in `zone` and the save folder that goes with it, so a difference in the result
// points at the parking.
ZoneRun StoryWithZone(bool zone, float seconds) {
    const std::string own = ::testing::TempDir() + "story-run-" + std::to_string(getpid());
    Options options;
    options.scene = kStoryScene;
    options.level = 1;
    options.autoplay = true;
    options.levelsDir = own + "-levels";
    std::filesystem::create_directories(options.levelsDir);
    std::ofstream(LevelFilePath(options.levelsDir, 1)) << kLongStreet;
    options.dataDir = own + (zone ? "-save-zone" : "-save-whole");
    // Data from an earlier call in this process is wiped, so both plays begin with an empty save.
    std::filesystem::remove_all(options.dataDir);

    Engine engine(1);
    AssembleGame(engine, RunMode::Headless, options);
    const StoryChoices story{1, options.levelsDir};
    // The switch is set inside the builder because PlayManager can be found only once
    // BuildStoryScene has run.
    engine.RegisterScene(kStoryScene, [zone, story](Engine& e) {
        BuildStoryScene(e, story);
        e.FindObjectOfType<PlayManager>()->nearZone = zone;
    });
    std::string error;
    EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
    ZoneRun run;
    PhysicsWorld& physics = PhysicsWorld::Of(engine);
    while (engine.time.time < seconds) {
        // Logged before the frame runs, so what the last frame leaves is not in the list; that
        // holds for both plays alike.
        LogEveryEntry(engine, run.entries, run.loggedEpoch);
        engine.RunFrame(1.0f / 60.0f);
        // The count can fall again as the spiders move along, so the peak is kept rather than the
        // last value.
        run.mostParked = std::max(run.mostParked, physics.parkedPieceCount());
    }
    run.hash = engine.FindObjectOfType<StoryRecorder>()->hash;
    // Equal hashes prove little if hardly anything was recorded; this makes sure the recorder ran
    // through most of the play.
    EXPECT_GT(engine.FindObjectOfType<StoryRecorder>()->steps, 1000);
    return run;
}

}  // namespace

TEST(StoryRun, NearZoneGivesTheSameRunAsTheWholeLevel) {
    ASSERT_TRUE(ParseLevel(kLongStreet, "long street").errors.empty());
    const ZoneRun whole = StoryWithZone(false, 30.0f);
    const ZoneRun near = StoryWithZone(true, 30.0f);
    // The control: with the switch off nothing is ever parked, so the next check shows the two
    // plays really differed.
    EXPECT_EQ(whole.mostParked, 0);
    EXPECT_GT(near.mostParked, 8) << "most of the street is far from both spiders";
    EXPECT_EQ(near.hash, whole.hash);
    EXPECT_GT(whole.entries.size(), 50u);
    EXPECT_TRUE(near.entries == whole.entries) << FirstDifference(near.entries, whole.entries);
}

}  // namespace sky::test
