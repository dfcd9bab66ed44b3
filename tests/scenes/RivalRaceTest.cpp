// The rival as an opponent: on the first level's street played as the second level (the
// first has no rival), it beats a player who throws with a short fixed hold and never jumps,
// and the game's own searching player beats it. Runs assembled as the program assembles
// `skyswing --headless --scene 1 --level 1 --autoplay` (or `--autoswing --hold 3`). And the
// rival changes nothing of the player's own run but the race's outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ai/AISpider.h"
#include "dev/AutoPlay.h"
#include "dev/RivalRecorder.h"
#include "level/PlayManager.h"
#include "scenes/Program.h"

namespace sky::test {

namespace {

struct Race {
    std::string outcome;
    double playerTime, rivalTime;
    int rivalFalls;
};

// Where a race is run: the short street the first races' times are written for, played as
// the first level with a rival, or the story's own second level.
enum class Street { Short, Story };

Options RaceOptions(bool autoplay, uint64_t seed, const std::string& save,
                    Street street = Street::Short) {
    namespace fs = std::filesystem;
    Options options;
    if (street == Street::Short) {
        // A folder of the run's own: races of the tests running side by side do not rewrite
        // each other's level file while it is read.
        const fs::path dir = fs::path(::testing::TempDir()) / ("rival-race-levels-" + save);
        fs::create_directories(dir);
        fs::copy_file(fs::path(SKY_SHORT_STREET_DIR) / "level00.json", dir / "level01.json",
                      fs::copy_options::overwrite_existing);
        options.levelsDir = dir.string();
    } else {
        options.levelsDir = SKY_LEVELS_DIR;
    }
    options.seed = seed;
    options.scene = 1;
    options.level = 1;
    options.autoplay = autoplay;
    options.autoswing = !autoplay;
    if (!autoplay) options.hold = 3;
    options.dataDir = (fs::path(::testing::TempDir()) / ("rival-race-save-" + save)).string();
    fs::remove_all(options.dataDir);
    return options;
}

// Runs until the race is decided and the rival is in, or the street's time is up (40 s on
// the short street, 300 s, as the program's own check gives it, on the story's level).
Race RaceOnce(bool autoplay, uint64_t seed, Street street = Street::Short) {
    Options options = RaceOptions(
        autoplay, seed,
        std::to_string(seed) + (autoplay ? "p" : "s") + (street == Street::Story ? "-story" : ""),
        street);
    Engine engine(seed);
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
    auto* player = engine.FindObjectOfType<StoryRecorder>();
    const double decideBy = street == Street::Story ? 300.0 : 40.0;
    // A fail panel holds game time still: the frames are bounded as the program bounds them.
    const long maxFrames = static_cast<long>(decideBy * 60.0) * 100;
    long frames = 0;
    for (; engine.time.time < decideBy && frames < maxFrames && player &&
           player->outcome == "timeout";
         ++frames)
        engine.RunFrame(1.0f / 60.0f);
    auto* rival = engine.FindObjectOfType<RivalRecorder>();
    if (street == Street::Story) {
        for (; engine.time.time < 300.0 && frames < maxFrames && rival && rival->finishedAt < 0.0;
             ++frames)
            engine.RunFrame(1.0f / 60.0f);
    } else {
        for (int i = 0; i < 900 && rival && rival->finishedAt < 0.0; ++i)  // the rival's too
            engine.RunFrame(1.0f / 60.0f);
    }
    const auto since = [](double at, double from) { return at < 0.0 ? -1.0 : at - from; };
    return {player ? player->outcome : "none",
            player ? since(player->finishedAt, player->startedAt) : -1.0,
            rival ? since(rival->finishedAt, rival->startedAt) : -1.0,
            rival ? rival->replacements : -1};
}

// The player's path as it stands after each frame (the recorder's hash of every position),
// up to the first frame at which whoever finishes first has crossed the line.
struct PlayerPath {
    std::vector<uint64_t> hashes;
    bool rivalRaced = false;
    bool playerFinished = false;
};

PlayerPath PlayerPathOnce(bool autoplay, bool withRival, uint64_t seed) {
    Options options = RaceOptions(
        autoplay, 1, std::string("path-") + (autoplay ? "p" : "s") + (withRival ? "r" : "n"));
    Engine engine(seed);
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
    auto* pm = engine.FindObjectOfType<PlayManager>();
    EXPECT_NE(pm, nullptr);
    if (pm && !withRival) pm->aiSpiderPrefab = nullptr;  // before the session makes one
    auto* player = engine.FindObjectOfType<StoryRecorder>();
    PlayerPath path;
    while (engine.time.time < 40.0 && player) {
        engine.RunFrame(1.0f / 60.0f);
        path.hashes.push_back(player->hash);
        path.rivalRaced = path.rivalRaced || engine.FindObjectOfType<AISpider>() != nullptr;
        path.playerFinished = player->finishedAt >= 0.0;
        const auto* rival = engine.FindObjectOfType<RivalRecorder>();
        if (path.playerFinished || (rival && rival->finishedAt >= 0.0)) break;
    }
    return path;
}

// The rival's throws are random draws of its own, so one race says little: these go by
// eight seeds' races.
constexpr uint64_t kRaceSeeds = 8;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : 0.5 * (v[(v.size() - 1) / 2] + v[v.size() / 2]);
}

}  // namespace

TEST(RivalRace, TheRivalBeatsAShortFixedHold) {
    int rivalWins = 0;
    std::vector<double> rivalTimes;
    for (uint64_t seed = 1; seed <= kRaceSeeds; ++seed) {
        const Race r = RaceOnce(false, seed);
        rivalWins += r.outcome == "lost";
        // The game's own player takes 13.9 s; a clean run of the rival, 12.5 s at its best.
        EXPECT_GT(r.rivalTime, 12.0) << "seed " << seed;
        rivalTimes.push_back(r.rivalTime);
    }
    EXPECT_GE(rivalWins, 6) << "three races in four";
    EXPECT_LT(Median(rivalTimes), 17.0) << "near a good player's time";
}

// On the short street a rival that does not fall runs at about the game's own player's
// pace, so the player wins most races there, not every one; on the story's long levels the
// rival's falls widen the gap.
TEST(RivalRace, TheGamesOwnPlayerBeatsTheRival) {
    int playerWins = 0;
    std::vector<double> gaps;
    for (uint64_t seed = 1; seed <= kRaceSeeds; ++seed) {
        const Race r = RaceOnce(true, seed);
        if (r.outcome != "finished") continue;
        ++playerWins;
        gaps.push_back(r.rivalTime < 0.0 ? 1e9 : r.rivalTime - r.playerTime);
    }
    EXPECT_GE(playerWins, 5) << "most races";
    EXPECT_LT(Median(gaps), 4.0) << "and the rival not far behind";
}

// On the story's own second level, raced to the end: the rival beats the short fixed hold
// and comes in behind the game's own player, within the 300 s of the program's own check.
TEST(RivalRace, OnTheStorysSecondLevelTheRivalComesInBetweenTheTwoPlayers) {
    const Race hold = RaceOnce(false, 1, Street::Story);
    EXPECT_EQ(hold.outcome, "lost") << "the rival came in at " << hold.rivalTime << " s";
    const Race own = RaceOnce(true, 1, Street::Story);
    EXPECT_EQ(own.outcome, "finished");
    EXPECT_GT(own.rivalTime, own.playerTime) << "the rival comes in behind, if at all";
}

// The rival shares the player's lane, physics world and random seed, yet the player's path
// is the same step for step whether a rival races or not: up to the player's finish when
// the player wins, and up to the rival's when the rival does (seed 2: it does).
TEST(RivalRace, ThePlayersPathIsTheSameWithOrWithoutARival) {
    for (bool autoplay : {true, false}) {
        SCOPED_TRACE(autoplay ? "the game's own player" : "a short fixed hold");
        const PlayerPath raced = PlayerPathOnce(autoplay, true, 2);
        const PlayerPath alone = PlayerPathOnce(autoplay, false, 2);
        ASSERT_TRUE(raced.rivalRaced);
        ASSERT_FALSE(alone.rivalRaced);
        EXPECT_EQ(raced.playerFinished, autoplay) << "who wins the race";
        ASSERT_GE(alone.hashes.size(), raced.hashes.size());
        ASSERT_GT(raced.hashes.size(), 600u) << "a race of some length";
        size_t firstApart = raced.hashes.size();
        for (size_t i = 0; i < raced.hashes.size() && firstApart == raced.hashes.size(); ++i)
            if (raced.hashes[i] != alone.hashes[i]) firstApart = i;
        EXPECT_EQ(firstApart, raced.hashes.size())
            << "the paths part at frame " << firstApart << " of " << raced.hashes.size();
    }
}

}  // namespace sky::test
