// The level checker's two halves. The rules read a level file's pieces and name every piece
// that breaks one; the play runs the whole game headless on the level, through the
// interface as a person plays, with the game's own player (or a passive one that taps
// START and never throws), and reports how the run ended.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Search.h"
#include "scenes/LevelFile.h"

namespace sky::levelcheck {

constexpr int kLevels = 33;
constexpr int kCharacters = 3;  // police, ghost, light
/// The city a story level belongs to: 0 for levels 0 to 8, 1 for 9 to 22, 2 for 23 to 32.
int CityOf(int level);

/// Limits the rules hold every level to.
struct Rules {
    float firstSwings = 150.0f;    // no hazard this close after the start
    float longestOpen = 45.0f;     // street with nothing to hold, crossed on momentum
    float capsuleReach = 200.0f;   // a fly capsule this far before a longer stretch carries
    float lowestCeiling = 30.0f;   // a throw from the line reaches no lower roof
    float pickupClearance = 0.5f;  // pickups this far inside the building faces
};

/// Every rule `level` (story level `index`) breaks, one line each: "levelNN: piece: what".
std::vector<std::string> CheckRules(const LevelData& level, int index, const Rules& rules = {});

/// Where a spider went: one polyline per life (a fall and a retry, or a rival replaced, starts
/// the next), a point every `kTrackStep` seconds of game time.
struct Track {
    static constexpr double kTrackStep = 0.1;
    std::vector<std::vector<Vec3>> lives;
};

struct PlayResult {
    std::string outcome;       // "finished", "failed", "lost", "timeout", or "error"
    std::string error;         // why the run could not be made
    double finishTime = -1.0;  // seconds of game time from START to the finish line
    double gameTime = 0.0;     // seconds played
    int coinsTaken = 0, coinsInLevel = 0, failures = 0, swings = 0, jumps = 0;
    int buildings = 0;
    float furthestZ = 0.0f;  // the furthest the player's spider came
    bool shapeGood = false;  // the level session found start, buildings, pickups, finish
    // The search (none without one): the smallest slack over the throws of the life that
    // ended the play (-1 unmeasured), its throws, and the throws of that life where no hold
    // survived; look-aheads played, throws and jumps whose plain choice fell.
    int slack = -1, throws = 0, lostThrows = 0;
    int lookAheads = 0, searchedThrows = 0, searchedJumps = 0;
    int continuedLookAheads = 0;  // of the look-aheads, those played on from an earlier one
    int deepChecked = 0, deepFinished = 0;  // SearchOptions::deepEvery
    ThrowRecord narrowest;                  // the throw with the smallest slack
    // The panel shown when the game stood still until the play gave up on it (a tip that
    // waits for a jump a passive player never makes); empty if it never did.
    std::string heldBy;
    // The rival of the race (levels 1 on): its finish time on the same clock as the
    // player's (-1 if it had not crossed when the play ended), how far it came, how often it
    // fell and was replaced.
    double rivalFinishTime = -1.0;
    float rivalFurthestZ = 0.0f;
    float rivalZAtFinish = -1.0f;  // where the rival was when the player crossed the finish
    int rivalReplacements = 0;
    bool rivalRaced = false;
    Track path, rivalPath;
    Track strands;  // the player's strands that fixed, each from the spider to its anchor
    // Every throw the play made, over all its lives, in order: when, where, the hold the
    // player wanted and the one played.
    std::vector<ThrowRecord> played;
    // Where each question mark the player took stands, in the order taken.
    std::vector<Vec3> questionMarksTaken;
};

/// A stretch of the street, from z0 to z1.
struct Span {
    float z0, z1;
};
/// The stretches of [from, to] that no span covers, in order.
std::vector<Span> Uncovered(std::vector<Span> spans, float from, float to);

struct PlayOptions {
    std::string levelsDir;
    int level = 0;
    int character = 0;
    SearchOptions search;  // the plain player unless a mode is set
    bool passive = false;  // taps START and never the power or jump button
    // A passive player retries after every fall (as the game's own player does) until the
    // race is decided, instead of stopping at its first fall.
    bool keepRetrying = false;
    double mostSeconds = 300.0;
    uint64_t seed = 1;
    // Holds played in place of the player's choice, by the throw's number in the play (0 the
    // first, counted over every life): a detour tried at one throw, the player on its own
    // before and after.
    std::map<int, int> holdAt;
    // A touch of the jump button at this game time (none if negative), as a detour.
    double jumpAt = -1.0;
    // No rival races (from level 1 on one does). The player's run is the same with or
    // without one up to where the race is decided, and here it goes on to the finish.
    bool noRival = false;
};

/// Plays one level to its end (the finish panel, or the fail panel for a passive player, or
/// `mostSeconds` of game time) in a fresh game with an empty data folder of its own.
PlayResult Play(const PlayOptions& options);

}  // namespace sky::levelcheck
