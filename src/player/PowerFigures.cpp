/*
 * Copies the manager's selection into a plain value, so callers hold nothing of the manager's.
 * Slots its power array lacks read as level 0.
 */
#include "player/PowerFigures.h"

#include "core/GameManager.h"

namespace sky {

CharacterSelection CurrentCharacterSelection() {
    CharacterSelection sel;
    const GameManager* gm = GameManager::manager.get();
    if (!gm) return sel;
    sel.selectedChar = gm->selectedChar;
    const std::vector<int>& powers = PowersOf(*gm, gm->selectedChar);
    for (size_t k = 0; k < sel.levels.size(); ++k)
        sel.levels[k] = k < powers.size() ? powers[k] : 0;
    return sel;
}

PowerTable HudPowerTable() {
    return kHudPowerTable;
}

}  // namespace sky
