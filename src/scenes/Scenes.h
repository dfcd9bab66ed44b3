// Registers the game's scenes and templates with an engine.
#pragma once

#include "platform/engine/Engine.h"

namespace sky {

/// Adds the mixer's exposed parameters and every scene builder of the game.
void RegisterScenes(Engine& engine);

}  // namespace sky
