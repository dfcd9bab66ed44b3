// The rival as an opponent: on the first level's street played as the second level (the
// first has no rival), it beats a player who throws with a short fixed hold and never jumps,
// and the game's own searching player beats it. Runs assembled as the program assembles
// `skyswing --headless --scene 1 --level 1 --autoplay` (or `--autoswing --hold 3`).
#include <gtest/gtest.h>

#include <filesystem>

#include "dev/AutoPlay.h"
#include "dev/RivalRecorder.h"
#include "scenes/Program.h"

namespace sky::test {

namespace {

struct Race {
    std::string outcome;
    double playerTime, rivalTime;
    int rivalFalls;
};

Race RaceOnce(bool autoplay, uint64_t seed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "rival-race-levels";
    fs::create_directories(dir);
    // The short street the race's times are written for, not the story's own long levels.
    fs::copy_file(fs::path(SKY_SHORT_STREET_DIR) / "level00.json", dir / "level01.json",
                  fs::copy_options::overwrite_existing);
    Options options;
    options.seed = seed;
    options.scene = 1;
    options.level = 1;
    options.levelsDir = dir.string();
    options.autoplay = autoplay;
    options.autoswing = !autoplay;
    if (!autoplay) options.hold = 3;
    options.dataDir = (fs::path(::testing::TempDir()) /
                       ("rival-race-save-" + std::to_string(seed) + (autoplay ? "p" : "s")))
                          .string();
    fs::remove_all(options.dataDir);
    Engine engine(seed);
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
    auto* player = engine.FindObjectOfType<StoryRecorder>();
    while (engine.time.time < 40.0 && player && player->outcome == "timeout")
        engine.RunFrame(1.0f / 60.0f);
    for (int i = 0; i < 240; ++i) engine.RunFrame(1.0f / 60.0f);  // the rival's finish too
    auto* rival = engine.FindObjectOfType<RivalRecorder>();
    const auto since = [](double at, double from) { return at < 0.0 ? -1.0 : at - from; };
    return {player ? player->outcome : "none",
            player ? since(player->finishedAt, player->startedAt) : -1.0,
            rival ? since(rival->finishedAt, rival->startedAt) : -1.0,
            rival ? rival->replacements : -1};
}

}  // namespace

TEST(RivalRace, TheRivalBeatsAShortFixedHold) {
    const Race r = RaceOnce(false, 1);
    EXPECT_EQ(r.outcome, "lost");
    EXPECT_GT(r.rivalTime, 13.0);
    EXPECT_LT(r.rivalTime, 18.0) << "near a good player's time";
}

TEST(RivalRace, TheGamesOwnPlayerBeatsTheRival) {
    const Race r = RaceOnce(true, 1);
    EXPECT_EQ(r.outcome, "finished");
    EXPECT_GT(r.rivalTime, r.playerTime) << "the rival comes in behind";
    EXPECT_LT(r.rivalTime, r.playerTime + 4.0) << "and not far behind";
}

}  // namespace sky::test
