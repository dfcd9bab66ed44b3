// Coins laid on the line a swing takes, and question marks on a detour off it: the fitting
// on made-up paths, the play's detour hooks, and a whole small level laid from play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "CoinLine.h"
#include "Lay.h"
#include "LevelCheck.h"

namespace sky::test {

namespace {

using levelplan::CoinPositions;
using levelplan::LaidCoins;
using levelplan::LayCoins;

// A swinging path: a dip every `swing` units along z, down from `high` to `low` and up again,
// a point every 2.5 units (a tenth of a second at speed).
std::vector<Vec3> SwingPath(float from, float to, float swing = 24.0f, float low = 18.0f,
                            float high = 24.0f, float x = 0.0f) {
    std::vector<Vec3> path;
    for (float z = from; z <= to; z += 2.5f) {
        const float u = std::fmod(z - from, swing) / swing;  // 0 to 1 through a swing
        path.push_back({x, high - (high - low) * std::sin(u * 3.14159265f), z});
    }
    return path;
}

// The distance from `p` to the polyline `path`.
float OffPath(const std::vector<Vec3>& path, const Vec3& p) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec3 a = path[i], ab = path[i + 1] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

// A street with buildings on both sides from z -20 to 1000, leaving open [z0, z1] if given.
LevelData Street(float open0 = -1.0f, float open1 = -1.0f) {
    LevelData level;
    level.startZ = 0.0f;
    level.finishZ = 900.0f;
    for (int side : {-1, 1}) {
        if (open0 < 0.0f) {
            level.buildings.push_back({-20.0f, 1020.0f, 10.0f, 40.0f, side});
        } else {
            level.buildings.push_back({-20.0f, open0 + 20.0f, 10.0f, 40.0f, side});
            level.buildings.push_back({open1, 1000.0f - open1, 10.0f, 40.0f, side});
        }
    }
    return level;
}

}  // namespace

TEST(CoinLine, CoinsLieOnThePathInArcsThatFollowItsSwings) {
    struct Case {
        const char* name;
        float swing, low, high;
    };
    const Case cases[] = {
        {"short deep swings", 20.0f, 14.0f, 24.0f},
        {"long shallow swings", 40.0f, 20.0f, 23.0f},
        {"a straight flight", 1000.0f, 22.0f, 22.0f},
    };
    for (const Case& c : cases) {
        const LevelData level = Street();
        const std::vector<Vec3> path = SwingPath(-5.0f, 920.0f, c.swing, c.low, c.high);
        const LaidCoins laid = LayCoins(level, path);
        const std::vector<Vec3> coins = CoinPositions(laid);
        ASSERT_GT(coins.size(), 60u) << c.name;
        EXPECT_EQ(static_cast<int>(coins.size()), laid.Count()) << c.name;
        for (const Vec3& p : coins) {
            EXPECT_LT(OffPath(path, p), 0.45f) << c.name << ": a coin at z " << p.z;
            EXPECT_GE(p.z, level.startZ + 30.0f) << c.name;
            EXPECT_LE(p.z, level.finishZ - 6.0f) << c.name;
        }
        // Runs of coins become arcs of several coins, not pairs: the fit holds the line.
        const size_t pieces = laid.arcs.size() + laid.rows.size() + laid.coins.size();
        EXPECT_LT(pieces * 2, coins.size()) << c.name;
    }
    // A straight path needs no bend: rows.
    const LaidCoins flat = LayCoins(Street(), SwingPath(-5.0f, 920.0f, 1000.0f, 22.0f, 22.0f));
    EXPECT_TRUE(flat.arcs.empty());
    EXPECT_FALSE(flat.rows.empty());
}

TEST(CoinLine, AnOpenStretchGetsItsCoinsAcross) {
    // The stretches come every 80 units from z 30, 32 long: 470 to 490 lies between two.
    const LevelData level = Street(470.0f, 490.0f);
    const LaidCoins laid = LayCoins(level, SwingPath(-5.0f, 920.0f));
    int across = 0;
    for (const Vec3& p : CoinPositions(laid)) across += p.z >= 466.0f && p.z <= 494.0f ? 1 : 0;
    EXPECT_GE(across, 6);
    const LaidCoins closed = LayCoins(Street(), SwingPath(-5.0f, 920.0f));
    for (const Vec3& p : CoinPositions(closed)) EXPECT_FALSE(p.z > 466.0f && p.z < 494.0f);
}

TEST(CoinLine, NoCoinWhereAHazardReachesNorOutsideTheStreet) {
    struct Case {
        const char* name;
        HazardDef hazard;
        float pathX;
    };
    HazardDef mine;
    mine.kind = HazardKind::Mine;
    mine.at = {-4.0f, 21.0f, 200.0f};  // its middle off the line, its travel across it
    mine.size = 1.2f;
    mine.travel = {4.0f, 0.0f, 0.0f};
    HazardDef bar;
    bar.kind = HazardKind::SpikeBar;
    bar.at = {0.0f, 20.0f, 360.0f};
    bar.size = 1.5f;
    HazardDef saw;  // a saw with no travel given sweeps 4 up and down
    saw.kind = HazardKind::Saw;
    saw.at = {0.0f, 27.0f, 520.0f};
    saw.size = 2.0f;
    const Case cases[] = {
        {"a mine drifting across the line", mine, 0.0f},
        {"a spike bar on the line", bar, 0.0f},
        {"a saw sweeping down to the line", saw, 0.0f},
        {"a line along the building faces", mine, 6.8f},
    };
    for (const Case& c : cases) {
        LevelData level = Street();
        level.hazards.push_back(c.hazard);
        const std::vector<Vec3> path = SwingPath(-5.0f, 920.0f, 24.0f, 18.0f, 24.0f, c.pathX);
        const std::vector<Vec3> coins = CoinPositions(LayCoins(level, path));
        for (const Vec3& p : coins) {
            EXPECT_GE(levelplan::HazardClearance(level, p), 2.5f) << c.name << " at z " << p.z;
            EXPECT_LE(std::abs(p.x), StreetShape::kFaceX - 0.5f) << c.name;
        }
        if (c.pathX == 0.0f) {
            EXPECT_GT(coins.size(), 60u) << c.name << ": coins elsewhere stay";
            // The coins next to the hazard's stretch are gone, not only the one at its middle.
            int near = 0;
            for (const Vec3& p : coins) near += std::abs(p.z - c.hazard.at.z) < 3.0f ? 1 : 0;
            EXPECT_EQ(near, 0) << c.name;
        } else {
            EXPECT_TRUE(coins.empty()) << c.name;
        }
    }
}

TEST(CoinLine, HazardClearanceFollowsTheTravel) {
    LevelData level = Street();
    HazardDef mine;
    mine.kind = HazardKind::Mine;
    mine.at = {0.0f, 20.0f, 100.0f};
    mine.size = 1.0f;  // reaches 1.2
    mine.travel = {0.0f, 5.0f, 0.0f};
    level.hazards.push_back(mine);
    EXPECT_NEAR(levelplan::HazardClearance(level, {0.0f, 20.0f, 103.2f}), 2.0f, 0.01f);
    EXPECT_LT(levelplan::HazardClearance(level, {0.0f, 25.0f, 100.0f}), 0.0f);  // an end
    EXPECT_NEAR(levelplan::HazardClearance(level, {0.0f, 28.2f, 100.0f}), 2.0f, 0.01f);
    EXPECT_GT(levelplan::HazardClearance(Street(), {0.0f, 20.0f, 100.0f}), 1e6f);  // none
}

TEST(CoinLine, ADetourPointIsOffTheLineButNotFar) {
    const LevelData level = Street();
    const std::vector<Vec3> line = SwingPath(0.0f, 300.0f, 1000.0f, 20.0f, 20.0f);
    // A detour rising off the line after z 100, 0.1 a unit.
    std::vector<Vec3> rising;
    for (const Vec3& p : line)
        rising.push_back(p + Vec3(0.0f, std::max(0.0f, (p.z - 100.0f) * 0.1f), 0.0f));
    const auto at = levelplan::DetourPoint(level, line, rising, 100.0f, 200.0f, {});
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->off, 3.5f, 0.3f);
    EXPECT_NEAR(at->at.z, 135.0f, 3.0f);
    EXPECT_NEAR(at->off, OffPath(line, at->at), 0.1f);
    // Only within the z asked for; not where the detour keeps within the spider's reach.
    EXPECT_FALSE(levelplan::DetourPoint(level, line, rising, 100.0f, 120.0f, {}));
    // Not onto a coin: the next best offset, away from it.
    const auto besideCoin = levelplan::DetourPoint(level, line, rising, 100.0f, 200.0f, {at->at});
    ASSERT_TRUE(besideCoin);
    EXPECT_GE(glm::length(besideCoin->at - at->at), 2.5f);
}

namespace {

// The second story level of a folder of its own: a short street of even roofs.
std::string Folder(const std::string& name, const std::string& text) {
    const std::string dir =
        ::testing::TempDir() + "level-lay-" + name + "-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(LevelFilePath(dir, 1)) << text;
    return dir;
}

const char* const kShortStreet = R"({
 "city": 0,
 "finish": {"z": 380},
 "left": [{"z": -20, "depth": 460, "height": 40}],
 "right": [{"z": -20, "depth": 460, "height": 40}],
 "coinArcs": [{"from": [0, 21, 60], "to": [0, 21, 90], "bend": -3, "count": 6}],
 "questionMarks": [{"at": [0, 28, 240]}],
 "hazards": [{"kind": "mine", "at": [-3.5, 27, 300], "size": 1.2}]
})";

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LevelPlay, DetourHooksReplaceAHoldAndNoteQuestionMarksTaken) {
    levelcheck::PlayOptions po;
    po.levelsDir = Folder("hooks", kShortStreet);
    po.level = 1;
    po.mostSeconds = 40.0;
    const levelcheck::PlayResult plain = Play(po);
    ASSERT_GT(plain.played.size(), 8u);
    for (size_t k = 1; k < plain.played.size(); ++k)
        EXPECT_GT(plain.played[k].time, plain.played[k - 1].time);
    // Throw 5 played with another hold: the throws before are the same, that one is changed.
    po.holdAt = {{5, plain.played[5].played == 3 ? 12 : 3}};
    const levelcheck::PlayResult other = Play(po);
    ASSERT_GT(other.played.size(), 6u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(other.played[k].played, plain.played[k].played);
    EXPECT_EQ(other.played[5].played, po.holdAt[5]);
    EXPECT_EQ(other.played[5].plain, plain.played[5].plain);

    // A question mark where the line goes is noted as taken, where it stood.
    const Vec3 on = plain.path.lives.back()[plain.path.lives.back().size() / 3];
    nlohmann::json doc = nlohmann::json::parse(kShortStreet);
    doc["questionMarks"] = {{{"at", {on.x, on.y, on.z}}}};
    po.levelsDir = Folder("mark", doc.dump());
    po.holdAt.clear();
    const levelcheck::PlayResult taken = Play(po);
    ASSERT_EQ(taken.questionMarksTaken.size(), 1u);
    EXPECT_LT(glm::length(taken.questionMarksTaken[0] - on), 0.01f);

    // A jump touched at a moment: the path is the same before and other after it.
    po.levelsDir = Folder("jump", kShortStreet);
    const double when = plain.played[6].time + 1.0;
    po.jumpAt = when;
    const levelcheck::PlayResult jumped = Play(po);
    const auto& a = plain.path.lives.back();
    const auto& b = jumped.path.lives.back();
    ASSERT_GT(std::min(a.size(), b.size()), 200u);
    // The path starts at the spawn, before START: its samples are on the same clock.
    const size_t at = static_cast<size_t>(when / levelcheck::Track::kTrackStep) - 12;
    EXPECT_LT(glm::length(a[at] - b[at]), 0.01f);
    float most = 0.0f;
    for (size_t i = at; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, glm::length(a[i] - b[i]));
    EXPECT_GT(most, 1.0f);
}

TEST(LevelLay, ALevelIsLaidFromItsPlayAndOnlyItsCoinsAndMarksChange) {
    const std::string dir = Folder("whole", kShortStreet);
    const std::string file = LevelFilePath(dir, 1);
    ASSERT_TRUE(levelplan::LayLevel(dir, 1));
    const LevelRead read = ReadLevelFile(file);
    ASSERT_TRUE(read.level) << (read.errors.empty() ? "" : read.errors[0]);
    EXPECT_TRUE(levelcheck::CheckRules(*read.level, 1).empty());
    nlohmann::json before = nlohmann::json::parse(kShortStreet),
                   after = nlohmann::json::parse(ReadText(file));
    for (const char* key : {"coins", "coinRows", "coinArcs", "questionMarks"}) {
        before.erase(key);
        after.erase(key);
    }
    EXPECT_EQ(before, after);

    // The line takes every coin and passes the question mark; the mark is on a detour near
    // where it stood.
    levelcheck::PlayOptions po;
    po.levelsDir = dir;
    po.level = 1;
    po.search.mode = levelcheck::SearchMode::Quick;
    const levelcheck::PlayResult line = Play(po);
    EXPECT_EQ(line.outcome, "finished");
    EXPECT_GT(line.coinsInLevel, 25);
    EXPECT_EQ(line.coinsTaken, line.coinsInLevel);
    EXPECT_TRUE(line.questionMarksTaken.empty());
    ASSERT_EQ(read.level->questionMarks.size(), 1u);
    EXPECT_NEAR(read.level->questionMarks[0].at.z, 240.0f, 90.0f);

    // The check of the marks as they stand agrees; a mark moved onto the line fails it.
    EXPECT_TRUE(levelplan::CheckMarks(dir, 1));
    const Vec3 on = line.path.lives.back()[line.path.lives.back().size() / 2];
    nlohmann::json moved = nlohmann::json::parse(ReadText(file));
    moved["questionMarks"] = {{{"at", {on.x, on.y, on.z}}}};
    EXPECT_FALSE(levelplan::CheckMarks(Folder("moved", moved.dump()), 1));

    // A file that does not read is left as it was.
    const std::string bad = Folder("bad", R"({"city": 0, "finish": {"z": "far"}})");
    EXPECT_FALSE(levelplan::LayLevel(bad, 1));
    EXPECT_EQ(ReadText(LevelFilePath(bad, 1)), R"({"city": 0, "finish": {"z": "far"}})");
}

}  // namespace sky::test
