// The story-level scene (build index 1): the level session over the levels container with
// the played level built from its file, floor and sky, the play and finish cameras, the
// traffic in four lanes, sixteen rows of skyline, the HUD with its controls and panels, the
// sound player and the music.
#pragma once

#include <optional>
#include <string>

#include "look/StreetLook.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

struct StoryChoices {
    std::optional<int> level;  // the level to play; unset, the game manager's choice
    std::string levelsDir;     // where the level files are; empty, beside the program
};

/// Colours of the three city bands, by the entry the level session picks (0 for levels 0
/// to 8, 2 for 9 to 22, 1 for 23 and above): day, night, evening.
struct StoryColors {
    static constexpr float kFog[3][4] = {
        {0.70f, 0.82f, 0.95f, 1.0f}, {0.20f, 0.18f, 0.36f, 1.0f}, {0.95f, 0.68f, 0.52f, 1.0f}};
    /// The play camera's background; the day's is the street's own sky.
    static constexpr float kBackground[3][4] = {
        {StreetLook::kSky[0], StreetLook::kSky[1], StreetLook::kSky[2], StreetLook::kSky[3]},
        {0.10f, 0.09f, 0.24f, 1.0f},
        {0.93f, 0.55f, 0.40f, 1.0f}};
};

/// Lanes of the traffic, across the street: two toward the finish on the right, two toward
/// the start on the left. The inner lanes' cars reach the middle line, where the spiders
/// run, so a spider that drops to the street meets them.
struct StoryLanes {
    static constexpr float kOne = 1.1f, kTwo = -1.1f, kThree = 4.1f, kFour = -4.1f;
};

/// A level chosen on the command line, handed to the game manager and the level session
/// between the manager's start and the session's set-up. Sits before the PlayManager on its
/// object.
class ChosenLevel : public Component {
  public:
    explicit ChosenLevel(int chosen = 0) : level(chosen) {}
    int level = 0;
    /// Also on creation: the HUD, made before the session, reads the level at its own set-up.
    void OnCreate() override;
    void OnStart() override;
};

/// The story level that this scene load plays: the choice given, or the game manager's.
int StoryLevelToPlay(const StoryChoices& choices);

class FollowTarget;
class CarManager;
class BackBuildingsManager;

/// The car templates ("Car0".. "Car2", each a hazard to a spider on the street) and the
/// skyline's building templates ("Skyline0".. "Skyline3"), for the traffic and the skyline.
void DefineStreetTemplates(Engine& engine);

/// The traffic's manager with its three end volumes and four lanes (`StoryLanes`), under
/// `parent`; its FindStartandFinishPos lays the cars out. Everything it spawns goes under it,
/// so a parent that moves takes the traffic along.
CarManager& BuildTraffic(Engine& engine, GameObject* parent = nullptr);

/// The skyline's manager with its backdrop in the colour of `fog`, under `parent`; its
/// FindStartAndEndPos fills the rows.
BackBuildingsManager& BuildSkyline(Engine& engine, const Vec4& fog, GameObject* parent = nullptr);

/// The play camera, following the spider from behind, a little above and to the side, its
/// background `sky`; the story and endless scenes share it.
FollowTarget& BuildPlayCamera(Engine& engine, const Vec4& sky);

/// Builds the story scene into the engine's current (empty) scene.
void BuildStoryScene(Engine& engine, const StoryChoices& choices);

}  // namespace sky
