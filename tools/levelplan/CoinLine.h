// Coin lines: coins laid along the path a good swing takes through a level, and the places
// just off that path where a question mark makes a detour.
//
// The path is where the spider's middle went, a point every tenth of a second. Coins go in
// stretches along it, evenly in z; each run of coins becomes the fewest arcs whose parabolas
// stay on the path, so the level file keeps its arcs and rows and the line still reads as a
// line when the path moves a little. Every open stretch (no building on either side, where
// the spider flies free on its momentum) gets its coins across. No coin stands where a
// hazard reaches, at any point of its travel, nor outside the street.
#pragma once

#include <optional>
#include <vector>

#include "scenes/LevelFile.h"

namespace sky::levelplan {

struct LayOptions {
    float spacing = 5.0f;       // between the coins of a stretch, along z
    float stretch = 32.0f;      // length of a stretch of coins along z
    float every = 80.0f;        // a stretch starts this often
    float tolerance = 0.35f;    // the most an arc may stray from the path
    float hazardMargin = 2.5f;  // kept between a coin and where a hazard reaches
    float startClear = 30.0f;   // no coins this close after the start
    float finishClear = 6.0f;   // nor this close before the finish
};

struct LaidCoins {
    std::vector<CoinDef> coins;
    std::vector<CoinRowDef> rows;
    std::vector<CoinArcDef> arcs;
    int Count() const;
};

/// The path's point at `z` (between the samples around it), if the path reaches z. The path
/// is taken as it first passes z.
std::optional<Vec3> PathAt(const std::vector<Vec3>& path, float z);

/// How far `at` stands from the nearest hazard of `level` at any point of its travel, beyond
/// the reach of the hazard (negative inside it).
float HazardClearance(const LevelData& level, const Vec3& at);

/// Coins along `path` for `level`.
LaidCoins LayCoins(const LevelData& level, const std::vector<Vec3>& path,
                   const LayOptions& options = {});

/// The coins' positions, in order along each arc and row.
std::vector<Vec3> CoinPositions(const LaidCoins& laid);

struct DetourOptions {
    // Off the main path by at least this: a question mark reaches 1.0 and the spider's body
    // 0.4 round a middle 0.8 high, so a line 1.8 below or above passes it by.
    float nearest = 2.4f;
    float farthest = 6.5f;
    float wanted = 3.5f;     // the offset preferred
    float coinClear = 2.5f;  // from every coin
};

/// Where on `detour` a question mark stands off `path` (the main line): a point of `detour`
/// between z `from` and `to`, inside the street, clear of hazards and coins, off `path` by
/// between `nearest` and `farthest`, the one nearest the wanted offset. None if there is
/// none.
struct DetourAt {
    Vec3 at;
    float off = 0.0f;  // how far off the main path
};
std::optional<DetourAt> DetourPoint(const LevelData& level, const std::vector<Vec3>& path,
                                    const std::vector<Vec3>& detour, float from, float to,
                                    const std::vector<Vec3>& coins,
                                    const DetourOptions& options = {});

}  // namespace sky::levelplan
