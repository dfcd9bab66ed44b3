// The main-menu scene (build index 0): the game manager, the posing menu spider before a
// little skyline, and the interface: the home screen (coins, sound and music toggles, play,
// shop, endless, free coins, videos, the come-back timer), the city selection, the three
// city carousels, the shop with its four tabs, and the message panels.
//
// Every control a thumb uses is at least GameHudLayout::kMinControl reference units on each
// side (48 CSS pixels on a 390-pixel-high phone screen).
#pragma once

#include "platform/engine/Engine.h"
#include "scenes/StoryScene.h"

namespace sky {

/// Names of the menu's main objects, as input scripts and tests find them.
struct MenuNames {
    static constexpr const char* kRoot = "Menu";
    static constexpr const char* kHome = "Home";
    static constexpr const char* kCities = "Cities";
    static constexpr const char* kShop = "Shop";
};

/// Cities by entry, as the player reads them.
inline constexpr const char* kCityNames[3] = {"SUNNY CITY", "NIGHT CITY", "SUNSET CITY"};

/// Builds the menu into the engine's current (empty) scene. `story` is where the story scene
/// finds its levels (the menu checks a level's file before it opens the level).
void BuildMenuScene(Engine& engine, const StoryChoices& story);

}  // namespace sky
