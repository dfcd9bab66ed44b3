// Story level files: one JSON file per level in assets/levels (docs/levels.md describes
// every field). Reading checks every field and gathers every fault, each with the file, the
// JSON path, what is wrong and what was expected; a file with any fault gives no level.
// Building turns a good level into the hierarchy the level session reads by child index.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/LevelPieces.h"

namespace sky {

struct LevelData {
    std::string file;  // where it was read from, for messages
    int city = 0;      // 0 to 2: the street's palette
    float startZ = 0.0f, startY = 22.0f;
    float finishZ = 1000.0f, finishHeight = 120.0f;
    float danceZ = 1012.0f;
    std::vector<BuildingDef> buildings;  // both sides
    std::vector<CoinDef> coins;
    std::vector<CoinRowDef> coinRows;
    std::vector<CoinArcDef> coinArcs;
    std::vector<PickupDef> coilSprings, flyCapsules;
    std::vector<QuestionMarkDef> questionMarks;
    std::vector<HazardDef> hazards;
    std::vector<BreakerStretchDef> breakers;
    std::vector<TutorialMarkerDef> tutorials;

    /// Coins the level holds, question marks not counted.
    int CoinCount() const;
};

struct LevelRead {
    std::optional<LevelData> level;
    std::vector<std::string> errors;  // one line per fault: "file: /path: what; expected ..."
};

/// Reads a level from JSON text; `file` names it in the messages.
LevelRead ParseLevel(const std::string& text, const std::string& file);
/// Reads a level file.
LevelRead ReadLevelFile(const std::string& path);

/// The level files' folder: "assets/levels" beside the running program (where the build
/// copies them), or in the working directory.
std::string DefaultLevelDirectory();
/// The file of story level `index` in `dir`: level00.json, level01.json, ...
std::string LevelFilePath(const std::string& dir, int index);

/// Builds `level` as a child of `levels`, as the level session reads it:
///   child 0  "Start": child 0 the born position, child 1 the start ledge
///   child 1  "Builds": the buildings, each with its "Top" and ceiling volumes
///   child 2  "Takes": one direct child per pickup
///   child 3  "Finish": at the finish line's z, with the finish line and the dance spot
///   child 4  "Obstacles": hazards, breaker stretches and tutorial markers
/// `dressed` false builds no renderers (physics-only tests and benchmarks).
GameObject& BuildLevel(Engine& engine, GameObject& levels, const LevelData& level,
                       bool dressed = true);

/// An empty level in the same shape (born position, empty containers, finish), standing in
/// for the levels of the container that are not played in this scene load.
GameObject& BuildLevelPlaceholder(Engine& engine, GameObject& levels, int index);

}  // namespace sky
