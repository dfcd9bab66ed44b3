/*
 * Compares the two power tables with a second copy of their figures and checks PowerFigure in two
 * forms: one takes an explicit level, the other takes a list of levels and picks the one for the
 * slot. The first test ties the stored figures to kRows, the second covers selection and damaged
 * input, and the third states how the two tables relate.
 */
#include <gtest/gtest.h>

#include "core/PowerTables.h"

namespace sky {
namespace {

// The figures as the game's design gives them, written out once more as float literals.
struct Row {
    int character;
    int slot;
    // Both arrays are indexed by power level, 0 to 2.
    float hud[3];
    float shop[3];
};

const Row kRows[] = {
    {0, kSwingPowerSlot, {0.9f, 1.0f, 1.1f}, {0.9f, 1.0f, 1.1f}},
    {0, kWebAngleSlot, {45, 46, 48}, {45, 46, 48}},
    {0, kFlyTimeSlot, {3, 3.5f, 4}, {3, 3.5f, 4}},
    {0, kFlySpeedSlot, {0.9f, 0.95f, 1.1f}, {0.8f, 0.85f, 1.0f}},
    {1, kSwingPowerSlot, {1.1f, 1.18f, 1.26f}, {1.1f, 1.18f, 1.26f}},
    {1, kWebAngleSlot, {48, 49, 51}, {48, 49, 51}},
    {1, kFlyTimeSlot, {5, 6, 6.5f}, {5, 6, 6.5f}},
    {1, kFlySpeedSlot, {1.0f, 1.1f, 1.15f}, {0.9f, 1.0f, 1.05f}},
    {2, kSwingPowerSlot, {1.3f, 1.4f, 1.6f}, {1.3f, 1.4f, 1.6f}},
    {2, kWebAngleSlot, {52, 53, 55}, {52, 53, 55}},
    {2, kFlyTimeSlot, {8, 9, 10}, {8, 9, 10}},
    {2, kFlySpeedSlot, {1.16f, 1.2f, 1.3f}, {1.06f, 1.1f, 1.2f}},
};

TEST(PowerTables, EveryFigureIsTheFloatNearestItsDecimal) {
    for (const Row& r : kRows)
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(testing::Message() << "character " << r.character << " slot " << r.slot
                                            << " level " << level);
            // Bit-exact: a float sum (0.8f + 0.1f) would miss some of these by one ulp.
            EXPECT_EQ(PowerFigure(kHudPowerTable, r.character, r.slot, level), r.hud[level]);
            EXPECT_EQ(PowerFigure(kShopPowerTable, r.character, r.slot, level), r.shop[level]);
            // For character 1, slot 2, level 1 this is (1 * 4 + 2) * 3 + 1 = 19. Indexing the raw
            // table fixes its order too, not only what the lookup returns.
            size_t flat = static_cast<size_t>((r.character * 4 + r.slot) * 3 + level);
            EXPECT_EQ(kHudPowerTable[flat], r.hud[level]);  // row-major layout
        }
}

TEST(PowerTables, LookupFollowsTheCharacterAndItsPowerLevels) {
    struct Case {
        int selectedChar;
        std::vector<int> powers;
        float swing, angle, flyTime, flySpeed;
    };
    // Each slot uses its own entry in powers, in the order of the expected values: {1, 2, 0, 1}
    // for character 1 picks 1.18, 51, 5 and 1.1.
    const Case cases[] = {
        {0, {0, 0, 0, 0}, 0.9f, 45, 3, 0.9f},   // plays 5 s of flight (3 + 2) at 1.9 (0.9 + 1)
        {2, {2, 2, 2, 2}, 1.6f, 55, 10, 1.3f},  // 12 s at 2.3
        {1, {1, 2, 0, 1}, 1.18f, 51, 5, 1.1f},
        {-3, {2, 0, 1, 2}, 1.1f, 45, 3.5f, 1.1f},  // 0 or less is police
        {7, {0, 1, 2, 0}, 1.3f, 53, 10, 1.16f},    // anything past ghost is light
        {1, {5, -1}, 1.26f, 48, 5, 1.0f},          // damaged levels clamp; missing ones are 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selectedChar " << c.selectedChar);
        EXPECT_EQ(PowerFigure(kHudPowerTable, c.selectedChar, kSwingPowerSlot, c.powers), c.swing);
        EXPECT_EQ(PowerFigure(kHudPowerTable, c.selectedChar, kWebAngleSlot, c.powers), c.angle);
        EXPECT_EQ(PowerFigure(kHudPowerTable, c.selectedChar, kFlyTimeSlot, c.powers), c.flyTime);
        EXPECT_EQ(PowerFigure(kHudPowerTable, c.selectedChar, kFlySpeedSlot, c.powers), c.flySpeed);
    }
    EXPECT_EQ(PowerFigure(kShopPowerTable, 0, kFlySpeedSlot, std::vector<int>{0, 0, 0, 0}), 0.8f);
}

TEST(PowerTables, TheTablesDifferOnlyInFlySpeed) {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 3; ++l) {
                float hud = PowerFigure(kHudPowerTable, c, k, l);
                float shop = PowerFigure(kShopPowerTable, c, k, l);
                // The difference of two rounded floats need not be exactly 0.1f, hence the
                // tolerance. The other slots involve no arithmetic and must match exactly.
                if (k == kFlySpeedSlot)
                    EXPECT_NEAR(hud - shop, 0.1f, 1e-6f);
                else
                    EXPECT_EQ(hud, shop);
            }
}

}  // namespace
}  // namespace sky
