// The character and upgrade levels the spider plays with, and the figures of the HUD's
// character power table.
//
// These two functions stand in for the game manager's fields (`selectedChar` and the
// three power arrays) and the power tables, which live in src/core once they land; the
// spider and the HUD read them only through here, so pointing these at the real ones is
// the whole change.
#pragma once

#include <array>

namespace sky {

struct CharacterSelection {
    int selectedChar = 0;               // 0 police, 1 ghost, 2 light
    std::array<int, 4> levels{0, 0, 0, 0};  // upgrade level 0..2 of each power slot
};

/// The character being played and its upgrade levels.
CharacterSelection CurrentCharacterSelection();

/// The HUD's character power table, 3 x 4 x 3 row-major: (c, slot, level) is element
/// (c x 4 + slot) x 3 + level.
std::array<float, 36> HudPowerTable();

}  // namespace sky
