// The level maps: a play's race figures and paths survive the trip from the play's process
// as text, and a small street's map shows its buildings, pickups, hazards and path where
// they are, the second half of the street on the second row.
#include <gtest/gtest.h>

#include <string>

#include "Maps.h"
#include "scenes/LevelFile.h"

namespace sky::test {

using levelcheck::PlayResult;

// Encodes a filled result, decodes it into a fresh one and compares them, then feeds the decoder
// damaged text, which must leave its target untouched.
TEST(LevelMaps, TheRaceRoundTripsAsTextAndBadTextIsRefused) {
    PlayResult r;
    r.rivalRaced = true;
    r.rivalFinishTime = 63.25;
    r.rivalFurthestZ = 1480.5f;
    r.rivalZAtFinish = 1210.0f;
    r.rivalReplacements = 2;
    r.heldBy = "JumpTip";
    // Two lives of different lengths, with negative coordinates and one near 1500, show that the
    // borders between lives survive as well as the points.
    r.path.lives = {{{0.0f, 22.0f, 0.0f}, {0.3f, 19.4f, 5.25f}, {-1.0f, 3.0f, 11.0f}},
                    {{0.0f, 22.0f, 0.0f}, {0.0f, -2.5f, 1499.9f}}};
    r.rivalPath.lives = {{{0.0f, 22.0f, -1.0f}}};
    r.strands.lives = {{{0.0f, 20.0f, 30.0f}, {0.0f, 41.5f, 52.0f}}};

    PlayResult back;
    // The words in front stand for other figures on the same line: the decoder has to find the
    // race behind them.
    ASSERT_TRUE(levelcheck::DecodeRace("finished 1 2 3 " + levelcheck::EncodeRace(r), back));
    EXPECT_TRUE(back.rivalRaced);
    EXPECT_DOUBLE_EQ(back.rivalFinishTime, 63.25);
    EXPECT_FLOAT_EQ(back.rivalFurthestZ, 1480.5f);
    EXPECT_FLOAT_EQ(back.rivalZAtFinish, 1210.0f);
    EXPECT_EQ(back.rivalReplacements, 2);
    EXPECT_EQ(back.heldBy, "JumpTip");
    // Pointers let one loop cover all three tracks. Sizes are asserted before any indexing, since
    // a short decoded list would otherwise be read past its end.
    for (const auto& [sent, got] :
         {std::pair{&r.path, &back.path}, std::pair{&r.rivalPath, &back.rivalPath},
          std::pair{&r.strands, &back.strands}}) {
        ASSERT_EQ(got->lives.size(), sent->lives.size());
        for (size_t i = 0; i < sent->lives.size(); ++i) {
            ASSERT_EQ(got->lives[i].size(), sent->lives[i].size());
            for (size_t k = 0; k < sent->lives[i].size(); ++k)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got->lives[i][k][c], sent->lives[i][k][c], 0.051f)
                        << "life " << i << " point " << k;
        }
    }

    // Cut short, a word where a number goes, a count beyond any play: no figures at all.
    const std::string good = levelcheck::EncodeRace(r);
    for (const std::string& bad : {good.substr(0, good.size() - 4), std::string("race 1 x 2 3 4"),
                                   std::string("race 1 1 1 1 0 - 999999999 1"), std::string("")}) {
        // A new result for each text, so a value left by one bad case cannot hide or cause a
        // failure in the next.
        PlayResult none;
        EXPECT_FALSE(levelcheck::DecodeRace(bad, none)) << bad;
        EXPECT_FALSE(none.rivalRaced) << bad;
        EXPECT_TRUE(none.path.lives.empty()) << bad;
    }
}

TEST(LevelMaps, TheRaceInTheTablesWords) {
    const LevelRead read = ParseLevel(R"({"finish": {"z": 1000}})", "race.json");
    ASSERT_TRUE(read.level);
    PlayResult won;
    won.outcome = "finished";
    won.finishTime = 80.0;
    won.rivalRaced = true;
    won.rivalZAtFinish = 450.0f;
    // The copies keep every field not set again: `lost` still has a finish time of 80, yet must be
    // told by the rival's 70.5.
    PlayResult lost = won;
    lost.outcome = "lost";
    lost.rivalFinishTime = 70.5;
    PlayResult undecided = won;
    undecided.outcome = "failed";  // out of time between a fall and the retry
    undecided.gameTime = 300.0;
    undecided.rivalFurthestZ = 740.0f;

    EXPECT_TRUE(levelcheck::BeatsRival(won));
    EXPECT_FALSE(levelcheck::BeatsRival(lost));
    // With no rival finish time, the share of the street the rival had covered is told instead:
    // 450 of 1000 is 45%.
    EXPECT_EQ(levelcheck::RivalTime(won, *read.level), "- (45%)");
    EXPECT_EQ(levelcheck::RivalTime(lost, *read.level), "70.5 s");
    EXPECT_EQ(levelcheck::PassiveRace(lost, *read.level), "lost at 70.5 s");
    // Here the share comes from the furthest z, 740 of 1000, and not from the 450 this copy still
    // carries from `won`.
    EXPECT_EQ(levelcheck::PassiveRace(undecided, *read.level), "undecided at 300 s (rival 74%)");
    // Being held wins over being undecided: the outcome is still "failed" and the rival's 740 is
    // still set, but the text names only the holder, with 5.2 s shown as 5.
    PlayResult held = undecided;
    held.gameTime = 5.2;
    held.heldBy = "JumpTip";
    EXPECT_EQ(levelcheck::PassiveRace(held, *read.level), "held at 5 s by JumpTip");
}

// Draws the map once, then looks up pixels through MapLocate by street position, so the checks
// depend on where things stand in the level and not on the picture's layout.
TEST(LevelMaps, ASmallStreetsMapShowsItsPiecesWhereTheyAre) {
    // 1,100 units: two rows of the map. A left building early on, a right one on the second
    // row, a coin, a spike bar and a path at the height of the line.
    const LevelRead read = ParseLevel(R"({"finish": {"z": 1100}, "start": {"z": 0, "y": 22},
        "left": [{"z": 100, "depth": 200, "height": 40}],
        "right": [{"z": 800, "depth": 200, "height": 50}],
        "coins": [{"at": [0, 26, 400]}],
        "hazards": [{"kind": "spikeBar", "at": [0, 34, 600], "size": 3}]})",
                                      "small.json");
    ASSERT_TRUE(read.level) << read.errors.front();
    const LevelData& level = *read.level;
    PlayResult play;
    play.outcome = "finished";
    play.path.lives.emplace_back();
    // A point every 5 units, so the path checks at z 300 and 1000 fall exactly on samples.
    for (float z = 0.0f; z <= 1100.0f; z += 5.0f) play.path.lives[0].push_back({0.0f, 12.0f, z});
    const levelcheck::Picture map = levelcheck::DrawLevelMap(level, 4, {&play, "police"});

    // `v` is the height in the side view and the place across the street in the view from above.
    // The check inside is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value; after a failure the pixel at 0, 0 is read.
    auto at = [&](float z, float v, bool above) {
        int x = 0, y = 0;
        EXPECT_TRUE(levelcheck::MapLocate(level, z, v, above, x, y)) << z << ", " << v;
        return map.At(x, y);
    };
    // Pixel y grows downward, so a larger y means lower in the picture. z 200 and z 900 have the
    // same height here, which leaves the row as the reason for the difference.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(levelcheck::MapLocate(level, 200.0f, 20.0f, false, x1, y1));
    ASSERT_TRUE(levelcheck::MapLocate(level, 900.0f, 20.0f, false, x2, y2));
    EXPECT_GT(y2, y1 + 100) << "the street past a row's length goes on in the row below";
    ASSERT_TRUE(levelcheck::MapLocate(level, 200.0f, -9.0f, true, x1, y1));
    ASSERT_TRUE(levelcheck::MapLocate(level, 200.0f, 9.0f, true, x2, y2));
    EXPECT_LT(y1, y2) << "seen from above, the left side is at the top, as a spider running "
                         "toward the finish has it";

    struct Case {
        const char* what;
        float z, v;
        bool above;
        bool (*looks)(levelcheck::Rgba);
    };
    // Each test accepts a range of colours. They capture nothing, which is what lets them convert
    // to the plain function pointer in Case.
    auto sky = [](levelcheck::Rgba c) { return c.b > 235 && c.r > 220 && c.r < c.b; };
    auto bluish = [](levelcheck::Rgba c) { return c.b > c.r + 30; };
    auto brownish = [](levelcheck::Rgba c) { return c.r > c.b + 30; };
    auto dark = [](levelcheck::Rgba c) { return c.r < 60 && c.g < 60 && c.b < 90; };
    // Stricter than `brownish`, which a pure red would pass too, so a building cannot be taken for
    // a hazard.
    auto red = [](levelcheck::Rgba c) { return c.r > 180 && c.g < 60 && c.b < 60; };
    auto yellow = [](levelcheck::Rgba c) { return c.r > 200 && c.g > 150 && c.b < 80; };
    // Heights are picked close to each roof: 30 and 46 around the left one at 40, 45 and 56 around
    // the right one at 50. A right building drawn with the left one's height would fail at 45.
    const Case cases[] = {
        {"under the left roof", 200, 30, false, bluish},
        {"over the left roof", 200, 46, false, sky},
        {"under the right roof, second row", 900, 45, false, brownish},
        {"over the right roof", 900, 56, false, sky},
        {"the gap between them", 500, 30, false,
         [](levelcheck::Rgba c) { return c.r > c.b + 40 && c.g > 200; }},
        {"the path at its height", 300, 12, false, dark},
        {"the path on the second row", 1000, 12, false, dark},
        {"the coin", 400, 26, false, yellow},
        {"the spike bar", 600, 34, false, red},
        {"the left building from above", 200, -9, true, bluish},
        {"no right building there", 200, 9, true,
         [](levelcheck::Rgba c) { return c.r > 240 && c.g > 240; }},
        {"the right building from above", 900, 9, true, brownish},
        {"the spike bar across the street", 600, 5, true, red},
    };
    for (const Case& c : cases) {
        const levelcheck::Rgba got = at(c.z, c.v, c.above);
        EXPECT_TRUE(c.looks(got)) << c.what << ": rgb " << int(got.r) << " " << int(got.g) << " "
                                  << int(got.b);
    }
}

}  // namespace sky::test
