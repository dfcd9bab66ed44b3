/*
 * Reads one figure from a flat power table, clamping slot and level first.
 */
#include "core/PowerTables.h"

#include <algorithm>

namespace sky {

float PowerFigure(const PowerTable& table, int character, int slot, int level) {
    int c = PowerCharacter(character);
    int k = std::clamp(slot, 0, kPowerSlots - 1);
    int l = std::clamp(level, 0, kPowerLevels - 1);
    // For the light character, slot 3 and level 2 give (2 * 4 + 3) * 3 + 2 = 35, the last of 36
    // elements.
    return table[static_cast<size_t>((c * kPowerSlots + k) * kPowerLevels + l)];
}

float PowerFigure(const PowerTable& table, int character, int slot,
                  const std::vector<int>& powers) {
    int level = slot >= 0 && static_cast<size_t>(slot) < powers.size()
                    ? powers[static_cast<size_t>(slot)]
                    : 0;
    return PowerFigure(table, character, slot, level);
}

}  // namespace sky
