// The sandbox's in-game interface: the power button under the right thumb, the jump button
// under the left, the power gauge, the fly panel, the start panel and the sound and music
// toggles, wired to the HUD as the story scene's interface will be.
#pragma once

#include "hud/Hud.h"
#include "platform/engine/Engine.h"

namespace sky {

/// Fills `hud` (on its own object, which must carry the sound player) with its controls:
/// a canvas under the HUD's object, so that the power button finds the HUD above it. Binds
/// the space bar to the power button and J to the jump button when the engine has an
/// interface system.
void BuildSandboxHud(Engine& engine, Hud& hud);

}  // namespace sky
