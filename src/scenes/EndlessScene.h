// The endless scene (build index 2): the run manager over two street sections that leapfrog
// ahead of the spider, the five part gates along the street, the colours of the six parts,
// the play camera, the HUD in its endless mode, the sound player and the music.
//
// Each section reaches from local z -220 to kSectionLength - 220 (its buildings, road and
// street), carries one section trigger near its start and, as its first child, the point
// where the next section attaches. Falling to the street ends a run.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

struct EndlessLayout {
    /// How far the next section attaches ahead of a section's origin.
    static constexpr float kSectionLength = 470.0f;
    /// The section's far end (`endPos`): placement stops 250 units before it, so the last
    /// building starts before z 250, where the next section's first one starts: the join is
    /// never a wider gap than one drawn inside a section (it may overlap instead).
    static constexpr float kEndZ = 500.0f;
    /// The section trigger, in the section's space: 250 units before the next section's
    /// first building, so that the next section is filled long before the spider gets there.
    static constexpr float kTriggerZ = 0.0f;
    /// The spawn, behind the first section's first building.
    static constexpr float kBornZ = -215.0f, kBornY = 22.0f;
    /// The far ends of parts 1 to 5.
    static constexpr float kPoints[5] = {1500.0f, 3300.0f, 5400.0f, 7800.0f, 10500.0f};
    /// The building templates' depths, shallowest first; with the widest gap (64) the
    /// longest stretch with no ceiling is 64 - kDepths[0].
    static constexpr float kDepths[4] = {28.0f, 32.0f, 36.0f, 40.0f};
    static constexpr float kHeights[4] = {62.0f, 74.0f, 56.0f, 68.0f};
    /// The longest stretch of street with no ceiling above that a spider can cross in flight.
    static constexpr float kReachGap = 36.0f;
};

/// Sky and fog colours of parts 1 to 5: day, afternoon, sunset, dusk, night.
struct EndlessPalette {
    static constexpr float kSky[5][4] = {{0.52f, 0.74f, 0.95f, 1.0f},
                                         {0.45f, 0.80f, 0.78f, 1.0f},
                                         {0.96f, 0.62f, 0.36f, 1.0f},
                                         {0.55f, 0.33f, 0.62f, 1.0f},
                                         {0.08f, 0.07f, 0.20f, 1.0f}};
    static constexpr float kFog[5][4] = {{0.70f, 0.82f, 0.95f, 1.0f},
                                         {0.62f, 0.86f, 0.82f, 1.0f},
                                         {0.98f, 0.74f, 0.52f, 1.0f},
                                         {0.62f, 0.42f, 0.66f, 1.0f},
                                         {0.16f, 0.14f, 0.30f, 1.0f}};
};

/// Names of the templates the builder defines.
inline constexpr const char* kEndlessBuilding = "EndlessBuilding";  // + 0 to 3
inline constexpr const char* kEndlessPizza = "EndlessPizza";
inline constexpr const char* kEndlessCoin = "EndlessCoin";
inline constexpr const char* kEndlessFly = "EndlessFly";

/// Defines the sections' building and pickup templates (`dressed` false: no renderers).
void DefineEndlessTemplates(Engine& engine, bool dressed = true);

/// Builds a section under no parent: its attach point, cursor, end, containers, road,
/// street and section trigger (code 8 for the first section, 9 for the second), and its
/// EndlessPart with the templates. Hidden.
GameObject& BuildEndlessSection(Engine& engine, const char* name, int triggerCode,
                                bool dressed = true);

/// Builds the endless scene into the engine's current (empty) scene.
void BuildEndlessScene(Engine& engine);

}  // namespace sky
