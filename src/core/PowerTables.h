// The character power tables: for each character (police, ghost, light), each power slot
// (swing power, web angle, fly time, fly speed) and each upgrade level 0 to 2, the figure the
// power gives. The HUD's table is what the spider plays with; the shop's table is what the
// shop's sliders show. They differ only in fly speed, where play runs 0.1 faster than the
// shop shows at every character and level. Both are built from one set of figures at compile
// time; each value is the float nearest to its decimal figure.
#pragma once

#include <array>
#include <vector>

namespace sky {

enum PowerSlot : int {
    kSwingPowerSlot = 0,
    kWebAngleSlot = 1,
    kFlyTimeSlot = 2,
    kFlySpeedSlot = 3
};

inline constexpr int kPowerCharacters = 3;
inline constexpr int kPowerSlots = 4;
inline constexpr int kPowerLevels = 3;

/// 3 x 4 x 3 floats, row-major: (c, k, L) is element (c * 4 + k) * 3 + L.
using PowerTable = std::array<float, kPowerCharacters * kPowerSlots * kPowerLevels>;

namespace power_detail {

// The shop's figures as decimals. Kept in double so that adding the fly-speed offset and
// then rounding once to float gives the float nearest to the decimal sum.
inline constexpr double kShopFigures[kPowerCharacters][kPowerSlots][kPowerLevels] = {
    // swing power       web angle       fly time        fly speed
    {{0.9, 1.0, 1.1}, {45, 46, 48}, {3, 3.5, 4}, {0.8, 0.85, 1.0}},    // police
    {{1.1, 1.18, 1.26}, {48, 49, 51}, {5, 6, 6.5}, {0.9, 1.0, 1.05}},  // ghost
    {{1.3, 1.4, 1.6}, {52, 53, 55}, {8, 9, 10}, {1.06, 1.1, 1.2}},     // light
};

constexpr PowerTable Build(double flySpeedOffset) {
    PowerTable t{};
    for (int c = 0; c < kPowerCharacters; ++c)
        for (int k = 0; k < kPowerSlots; ++k)
            for (int l = 0; l < kPowerLevels; ++l)
                t[(c * kPowerSlots + k) * kPowerLevels + l] = static_cast<float>(
                    kShopFigures[c][k][l] + (k == kFlySpeedSlot ? flySpeedOffset : 0.0));
    return t;
}

}  // namespace power_detail

/// How much faster than the shop shows the spider flies (fly-speed slot only).
inline constexpr double kPlayFlySpeedOffset = 0.1;

/// The HUD's table (Hud.pwrTd): the figures the spider plays with.
inline constexpr PowerTable kHudPowerTable = power_detail::Build(kPlayFlySpeedOffset);
/// The shop's table (Upgrades.pwrTd): the figures the shop's sliders show.
inline constexpr PowerTable kShopPowerTable = power_detail::Build(0.0);

/// The table row of a character index: 0 or less is police, 1 ghost, anything else light.
constexpr int PowerCharacter(int selectedChar) {
    return selectedChar <= 0 ? 0 : selectedChar == 1 ? 1 : 2;
}

/// The figure at (character, slot, level). Character indexes map as PowerCharacter does; a
/// slot or level outside the table is clamped into it, so a damaged save never reads past it.
float PowerFigure(const PowerTable& table, int character, int slot, int level);

/// The figure of `slot` for `character` at the level stored in entry `slot` of `powers`
/// (that character's power array; a missing entry counts as level 0).
float PowerFigure(const PowerTable& table, int character, int slot, const std::vector<int>& powers);

/// The power array of a character index (policePowers, ghostPowers or lightPowers).
template <class Manager>
const std::vector<int>& PowersOf(const Manager& manager, int character) {
    switch (PowerCharacter(character)) {
        case 0:
            return manager.policePowers;
        case 1:
            return manager.ghostPowers;
        default:
            return manager.lightPowers;
    }
}

}  // namespace sky
