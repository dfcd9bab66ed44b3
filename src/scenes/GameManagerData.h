// Scene data of the game manager: its first-run progress and settings, and the object that
// carries it in the main-menu scene.
#pragma once

#include "core/GameManager.h"
#include "platform/engine/Engine.h"

namespace sky {

/// Name of the ad manager's template that the game manager spawns at its start.
inline constexpr const char* kAdManagerTemplate = "AdMobAds";
/// Story levels: 33, indexes 0 to 32.
inline constexpr int kStoryLevels = 33;

/// Sets a manager's fields to the values of a first run: nothing won, one outfit owned and
/// worn per character, sound on, ghost and light locked, the police character selected. The
/// mixer and the ad manager's template come from `engine` (the template may not exist yet).
void ConfigureGameManager(GameManager& manager, Engine& engine);

/// Adds the "GameManager" object, configured for a first run, to the scene being built.
GameObject& AddGameManager(Engine& engine);

}  // namespace sky
