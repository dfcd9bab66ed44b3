// The in-game interface of the story and endless scenes, as the player sees it: the controls
// of play (power button, jump, fly panel, start), the level label, the inventory, the endless
// score panel, the pause button and its menu with the sound and music toggles, the panels
// that end an attempt, and the templates of the tutorial overlay and the rate panel.
//
// Every control a thumb uses is at least kMinControl reference units on each side (48 CSS
// pixels on a 390-pixel-high phone screen) and none covers another.
#pragma once

#include "hud/Hud.h"
#include "platform/engine/Engine.h"

namespace sky {

struct GameHudLayout {
    /// The smallest side of a thumb control, in reference units of the 1080-high picture.
    static constexpr float kMinControl = 140.0f;
    /// The sort orders, bottom to top: the HUD's canvas, a tutorial overlay (the swing
    /// tutorial's strip stays up through the first level, under any panel), the panels'
    /// layer, and the rate panel spawned over the level-complete panel.
    static constexpr int kHudOrder = 10, kTutorialOrder = 20, kPanelOrder = 30, kRateOrder = 40;
};

/// Names of the templates the builder defines.
inline constexpr const char* kTutorialTemplate = "Tutorial";
inline constexpr const char* kRatePanelTemplate = "RatePanel";

/// Builds the HUD on an object "Hud" at the scene root, with its sound player, and defines
/// the tutorial and rate-panel templates it spawns.
Hud& BuildGameHud(Engine& engine);

}  // namespace sky
