// The sandbox's in-game interface: the power button under the right thumb, the jump button
// under the left, the power gauge, the fly panel, the start panel and the sound and music
// toggles, wired to the HUD as the story scene's interface will be.
#pragma once

#include "hud/Hud.h"
#include "platform/engine/Engine.h"

namespace sky {

/// Where the controls sit, in the 1920x1080 reference (y up from the bottom): tests find the
/// buttons on the screen from these.
struct SandboxHudLayout {
    static constexpr float kPowerFromRight = 230.0f, kPowerFromBottom = 230.0f;
    static constexpr float kPowerSize = 330.0f, kPowerRing = 34.0f;
    /// The caption's em size: "SWING" in bold stays well inside the red face.
    static constexpr float kPowerLabelSize = 46.0f;
    static constexpr float kSoundFromRight = 100.0f, kMusicFromRight = 250.0f;
    static constexpr float kTogglesFromTop = 100.0f, kToggleSize = 130.0f;
};

/// Fills `hud` (on its own object, which must carry the sound player) with its controls:
/// a canvas under the HUD's object, so that the power button finds the HUD above it. Binds
/// the space bar to the power button and J to the jump button when the engine has an
/// interface system.
void BuildSandboxHud(Engine& engine, Hud& hud);

}  // namespace sky
