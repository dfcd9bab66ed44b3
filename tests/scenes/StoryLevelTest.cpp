// A story level as the program plays it: the level file read (every fault reported, nothing
// half-built) and built into the hierarchy the session reads, and whole runs of the story
// scene by the game's own players: the finish through the portal, a hazard's failure, the
// same path for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "dev/AutoPlay.h"
#include "hud/Hud.h"
#include "level/Elevator.h"
#include "level/Elevator1.h"
#include "level/PlayManager.h"
#include "level/Triggerer.h"
#include "player/Spider.h"
#include "scenes/LevelFile.h"
#include "scenes/Program.h"
#include "scenes/SceneChecks.h"
#include "scenes/SceneIndex.h"

namespace sky::test {

namespace {

// The fixture level: every kind of piece on one street.
const std::string kEveryPieceDir = SKY_TEST_LEVELS_DIR;

std::string OwnDir(const std::string& what) {
    // Each test process its own folders: ctest runs tests side by side.
    const std::string dir =
        ::testing::TempDir() + "story-level-" + what + "-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct StoryRun {
    Engine engine;
    StoryRecorder* rec = nullptr;
    PlayManager* pm = nullptr;
    Hud* hud = nullptr;

    StoryRun(const std::string& levelsDir, int level, uint64_t seed, AutoPlay::Mode mode)
        : engine(seed) {
        Options options;
        options.seed = seed;
        options.scene = kStoryScene;
        options.level = level;
        options.levelsDir = levelsDir;
        options.autoplay = mode == AutoPlay::Mode::Play;
        options.autoswing = !options.autoplay;
        options.dataDir = OwnDir("save");
        AssembleGame(engine, RunMode::Headless, options);
        std::string error;
        EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
        Frames(1);
        rec = engine.FindObjectOfType<StoryRecorder>();
        pm = engine.FindObjectOfType<PlayManager>();
        hud = engine.FindObjectOfType<Hud>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    /// Frames until `done` holds, at most `seconds` of frames.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

}  // namespace

// --- the level file ------------------------------------------------------------------

// Each fault names the file, the JSON path and what was expected, and leaves no level.
TEST(LevelFile, EachFaultNamesItsPathAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* path;
        const char* says;
    };
    const Case cases[] = {
        {"{\"finish\": ", "/", "not JSON"},
        {"[1, 2]", "/", "not an object"},
        {"{}", "/finish", "missing"},
        {"{\"finish\": {\"z\": 500}, \"colour\": 1}", "/colour", "unknown field"},
        {"{\"finish\": {\"z\": 500}, \"city\": 3}", "/city", "out of range"},
        {"{\"finish\": {\"z\": 500}, \"city\": 1.5}", "/city", "not a whole number"},
        {"{\"finish\": {\"z\": 50}}", "/finish/z", "out of range"},
        {"{\"finish\": {\"z\": \"far\"}}", "/finish/z", "not a number"},
        {"{\"finish\": {\"z\": 500}, \"left\": [{\"depth\": 100}, {\"z\": 10}]}", "/left/1/z",
         "overlaps"},
        {"{\"finish\": {\"z\": 500}, \"right\": [{\"height\": 2}]}", "/right/0/height",
         "out of range"},
        {"{\"finish\": {\"z\": 500}, \"coins\": [{\"at\": [0, 20]}]}", "/coins/0/at",
         "not a point"},
        {"{\"finish\": {\"z\": 500}, \"coins\": [{\"at\": [30, 20, 40]}]}", "/coins/0/at/0",
         "out of range"},
        {"{\"finish\": {\"z\": 500}, \"coinRows\": 5}", "/coinRows", "not a list"},
        {"{\"finish\": {\"z\": 500}, \"hazards\": [{\"kind\": \"lava\", \"at\": [0, 20, 40]}]}",
         "/hazards/0/kind", "no kind of hazard"},
        {"{\"finish\": {\"z\": 500}, \"hazards\": [{\"at\": [0, 20, 40]}]}", "/hazards/0/kind",
         "missing"},
        {"{\"finish\": {\"z\": 500}, \"breakers\": [{\"from\": 90, \"to\": 60}]}", "/breakers/0/to",
         "not past from"},
        {"{\"finish\": {\"z\": 500}, \"questionMarks\": [{\"at\": [0, 20, 40], \"takes\": 0}]}",
         "/questionMarks/0/takes", "out of range"},
    };
    for (const Case& c : cases) {
        const LevelRead read = ParseLevel(c.text, "bad.json");
        EXPECT_FALSE(read.level) << c.text;
        ASSERT_EQ(read.errors.size(), 1u) << c.text;
        const std::string& e = read.errors[0];
        EXPECT_EQ(e.rfind(std::string("bad.json: ") + c.path + ":", 0), 0u) << e;
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
        EXPECT_NE(e.find("expected"), std::string::npos) << e;
    }
}

TEST(LevelFile, EveryFaultOfAFileIsReportedAndAMissingFileIsOne) {
    const LevelRead read = ParseLevel(
        "{\"city\": -1, \"finish\": {\"z\": 500}, \"coins\": [{\"at\": [0, 900, 40]}, {}]}",
        "bad.json");
    EXPECT_FALSE(read.level);
    EXPECT_EQ(read.errors.size(), 3u) << "the city, the first coin's height, the second's place";

    const LevelRead none = ReadLevelFile("/nonexistent/level07.json");
    EXPECT_FALSE(none.level);
    ASSERT_EQ(none.errors.size(), 1u);
    EXPECT_NE(none.errors[0].find("/nonexistent/level07.json"), std::string::npos);
}

// A broken level stops the story before its scene opens, with the file's faults as the
// error: never an empty or half-built street.
TEST(LevelFile, ABrokenLevelStopsTheStoryBeforeItOpens) {
    const std::string dir = OwnDir("broken");
    Write(LevelFilePath(dir, 3), "{\"finish\": {\"z\": 500}, \"city\": 9}");
    Engine engine(1);
    Options options;
    options.scene = kStoryScene;
    options.level = 3;
    options.levelsDir = dir;
    options.dataDir = OwnDir("broken-save");
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    EXPECT_FALSE(StartFirstScene(engine, options, error));
    EXPECT_NE(error.find("level03.json: /city"), std::string::npos) << error;
    EXPECT_EQ(engine.FindObjectOfType<PlayManager>(), nullptr);
}

// The loader's level, by the session's child indices: the born position, each building
// with its Top and both ceilings, one pickup per child, the finish with its line and dance
// spot; three kinds of hazard, the mine sweeping.
TEST(LevelFile, BuildsTheHierarchyTheSessionReads) {
    const LevelRead read = ReadLevelFile(LevelFilePath(kEveryPieceDir, 1));
    ASSERT_TRUE(read.level) << (read.errors.empty() ? "" : read.errors[0]);
    const LevelData& data = *read.level;
    Engine engine(1);
    GameObject& levels = engine.CreateObject("Levels");
    GameObject& level = BuildLevel(engine, levels, data, false);

    EXPECT_EQ(level.GetChild(0)->GetChild(0)->transform.position(),
              Vec3(0, data.startY, data.startZ));
    GameObject& builds = *level.GetChild(1);
    ASSERT_EQ(builds.childCount(), 9);
    // The right row's second building: 12 past the first (0 to 200, rows from -20).
    GameObject& b = *builds.GetChild(6);
    EXPECT_NEAR(b.transform.position().z, -20 + 200 + 12 + 120, 1e-3f);
    EXPECT_NEAR(b.transform.position().x, StreetShape::kFaceX + 8, 1e-3f) << "16 wide, right";
    EXPECT_NEAR(b.FindChild("Top")->transform.position().y, 60, 1e-3f);
    EXPECT_NE(b.GetComponentInChildren<Elevator>(), nullptr);
    EXPECT_NE(b.GetComponentInChildren<Elevator1>(), nullptr);

    GameObject& takes = *level.GetChild(2);
    EXPECT_EQ(data.CoinCount(), 1 + 7 + 5 + 6);
    EXPECT_EQ(takes.childCount(), data.CoinCount() + 1 + 1 + 2) << "coins, coil, capsule, marks";
    std::vector<int> codes;
    for (int i = 0; i < takes.childCount(); ++i)
        codes.push_back(takes.GetChild(i)->GetComponent<Triggerer>()->trigNum);
    for (int code : {5, 17, 1, 18})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << "code " << code;

    GameObject& finish = *level.GetChild(3);
    EXPECT_NEAR(finish.transform.position().z, 900, 1e-3f);
    std::vector<Triggerer*> marks;
    finish.GetComponentsInChildren<Triggerer>(marks, true);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->trigNum, 2);
    EXPECT_EQ(marks[1]->trigNum, 3);
    EXPECT_NEAR(marks[1]->gameObject().transform.position().z, 912, 1e-3f);

    GameObject& obstacles = *level.GetChild(4);
    std::vector<std::string> hazards;
    for (int i = 0; i < obstacles.childCount(); ++i) {
        GameObject& o = *obstacles.GetChild(i);
        if (auto* t = o.GetComponent<Triggerer>(); t && t->trigNum == 0) hazards.push_back(o.name);
    }
    EXPECT_EQ(hazards, (std::vector<std::string>{"SpikeBar", "Saw", "Mine"}));
    GameObject& mine = *obstacles.FindChild("Mine");
    const float x0 = mine.transform.position().x;
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_GT(std::abs(mine.transform.position().x - x0), 0.5f) << "the mine drifts";
}

// --- whole runs -----------------------------------------------------------------------

// The game's own player takes the street with every piece from START to the portal and
// the level-complete panel, taking coins and a pickup of every other kind; the same seed
// takes the same path.
TEST(StoryLevel, TheGamesPlayerFinishesAndTheSameSeedRepeatsThePath) {
    uint64_t first = 0;
    for (uint64_t seed : {1u, 2u, 1u}) {
        StoryRun run(kEveryPieceDir, 1, seed, AutoPlay::Mode::Play);
        ASSERT_NE(run.rec, nullptr);
        EXPECT_TRUE(run.RunUntil([&] { return run.rec->outcome == "finished"; }, 120.0f))
            << "seed " << seed << " ended " << run.rec->outcome;
        EXPECT_GT(run.rec->coinsTaken, 0);
        EXPECT_GE(run.rec->danceNum, 0);
        EXPECT_LE(run.rec->danceNum, 2);
        EXPECT_TRUE(Shown(run.hud->nextPanel));
        EXPECT_TRUE(run.pm->levelFinished);
        // On the way it took the fly capsule, the coil spring and both question marks.
        GameObject& takes = *run.pm->takes;
        for (int i = 0; i < takes.childCount(); ++i) {
            const int code = takes.GetChild(i)->GetComponent<Triggerer>()->trigNum;
            if (code == 1 || code == 17 || code == 18) {
                EXPECT_FALSE(takes.GetChild(i)->activeSelf()) << "code " << code << " taken";
            }
        }
        if (seed != 1) continue;
        if (first == 0) {
            first = run.rec->hash;
        } else {
            EXPECT_EQ(run.rec->hash, first) << "the same seed, the same path";
        }
    }
}

// Met without a coil spring, a wall of spikes right after the start, or a car of the
// traffic on a street with no ceilings to swing from, fails the run: the first level
// starts a new life at once, with no panel and the game running; a later level freezes
// under the fail panel.
TEST(StoryLevel, AHazardOrACarFailsTheRunAsTheLevelSays) {
    struct Case {
        const char* what;
        const char* level;
        int index;
    };
    const char* wall =
        "{\"finish\": {\"z\": 300}, \"left\": [{\"depth\": 400, \"height\": 60}],"
        " \"hazards\": [{\"kind\": \"spikeBar\", \"at\": [0, 24, 30], \"size\": 10}]}";
    const char* street = "{\"start\": {\"z\": 0, \"y\": 3}, \"finish\": {\"z\": 300}}";
    const std::string dir = OwnDir("hazards");
    for (const Case& c : {Case{"spikes", wall, 0}, Case{"spikes", wall, 1},
                          Case{"traffic", street, 0}, Case{"traffic", street, 1}}) {
        Write(LevelFilePath(dir, c.index), c.level);
        StoryRun run(dir, c.index, 1, AutoPlay::Mode::Rhythm);
        ASSERT_NE(run.rec, nullptr);
        Spider* first = run.pm->spider.get();
        ASSERT_TRUE(run.RunUntil([&] { return run.rec->failures >= 1; }, 30.0f))
            << c.what << " in level " << c.index;
        if (c.index == 0) {
            EXPECT_FALSE(Shown(run.hud->levelFail)) << c.what;
            EXPECT_NE(run.pm->spider.get(), first) << c.what << ": a new life";
            EXPECT_EQ(run.engine.time.timeScale, 1.0f) << c.what;
        } else {
            EXPECT_TRUE(Shown(run.hud->levelFail)) << c.what;
            EXPECT_FALSE(run.pm->spider->isStart) << c.what;
            EXPECT_EQ(run.engine.time.timeScale, 0.0f) << c.what;
        }
    }
}

}  // namespace sky::test
