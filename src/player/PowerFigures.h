// The character and upgrade levels the spider plays with, and the figures of the HUD's
// character power table: the game manager's `selectedChar` and power arrays, and the
// HUD's power table from src/core, read in one place.
#pragma once

#include <array>

#include "core/PowerTables.h"

namespace sky {

struct CharacterSelection {
    int selectedChar = 0;                   // as stored: 0 police, 1 ghost, 2 light
    std::array<int, 4> levels{0, 0, 0, 0};  // upgrade level of each power slot
};

/// The character being played and its upgrade levels; police at level 0 when there is no
/// game manager (the sandbox, tests).
CharacterSelection CurrentCharacterSelection();

/// The HUD's character power table (Hud.pwrTd).
PowerTable HudPowerTable();

}  // namespace sky
