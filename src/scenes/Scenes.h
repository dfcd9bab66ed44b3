// Registers the game's scenes and templates with an engine.
#pragma once

#include "platform/engine/Engine.h"
#include "scenes/StoryScene.h"

namespace sky {

/// Adds the mixer's exposed parameters and every scene builder of the game.
/// `story` is what the command line chose for the story scene (the level, the files' folder).
void RegisterScenes(Engine& engine, const StoryChoices& story = {});

}  // namespace sky
