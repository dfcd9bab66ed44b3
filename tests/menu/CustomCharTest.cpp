/*
 * Checks which body and joint materials CustomChar puts on a spider's two meshes for the character
 * and outfits held by the game manager. The fixture fills the outfit lists and publishes its own
 * GameManager as the global one, which FindRightMat reads, so the selection must be set before
 * that call.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "look/SpiderOutfits.h"
#include "menu/CustomChar.h"

namespace sky::test {

class CustomCharTest : public ::testing::Test {
  protected:
    CustomCharTest() {
        SpiderOutfits::Fill(custom);
        GameManager::manager = &gm;
    }
    // Runs before the members are destroyed, so the global reference never points at a dead gm.
    ~CustomCharTest() override { GameManager::manager.reset(); }
    GameManager gm;
    CustomChar custom;
    SkinnedMeshRenderer alpha, joint;
};

TEST_F(CustomCharTest, WearsTheSelectedCharactersEquippedOutfit) {
    // `want` indexes both lists. In the first five rows the wanted outfit differs from the other
    // characters' numbers, so reading the wrong character's field would show.
    struct Case {
        int selected, polis, ghost, light;
        const std::vector<MaterialRef>* body;
        const std::vector<MaterialRef>* joints;
        int want;
    };
    const Case cases[] = {
        {1, 0, 3, 0, &custom.ghostAM, &custom.ghostJM, 3},  // ghost, outfit 3
        {0, 5, 1, 2, &custom.polisAM, &custom.polisJM, 5},
        {-4, 2, 1, 1, &custom.polisAM, &custom.polisJM, 2},  // 0 or less: police
        {2, 0, 0, 4, &custom.lightAM, &custom.lightJM, 4},
        {9, 0, 0, 1, &custom.lightAM, &custom.lightJM, 1},   // any other: light
        {1, 0, 99, 0, &custom.ghostAM, &custom.ghostJM, 0},  // not an outfit: outfit 0
        {1, 0, -1, 0, &custom.ghostAM, &custom.ghostJM, 0},
    };
    for (const Case& c : cases) {
        gm.selectedChar = c.selected;
        gm.polisOutfit = c.polis;
        gm.ghostOutfit = c.ghost;
        gm.lightOutfit = c.light;
        custom.FindRightMat(alpha, joint);
        EXPECT_EQ(alpha.material(), (*c.body)[static_cast<size_t>(c.want)]) << c.selected;
        EXPECT_EQ(joint.material(), (*c.joints)[static_cast<size_t>(c.want)]) << c.selected;
        EXPECT_EQ(custom.alphaMat, alpha.material());
        EXPECT_EQ(custom.jointMat, joint.material());
    }
}

TEST_F(CustomCharTest, SixDistinctOutfitsPerCharacter) {
    for (auto* v : {&custom.polisAM, &custom.ghostAM, &custom.lightAM, &custom.polisJM,
                    &custom.ghostJM, &custom.lightJM})
        ASSERT_EQ(v->size(), 6u);
    // Outfit 0 is the fallback for a bad number, so it has to be distinguishable from the rest.
    for (size_t i = 1; i < 6; ++i)
        EXPECT_NE(custom.polisAM[i]->color(), custom.polisAM[0]->color());
}

TEST_F(CustomCharTest, WithoutAManagerTheMeshesKeepTheirMaterials) {
    // Undoes the fixture's set-up: with no manager there is no selection to read, and FindRightMat
    // must return without touching the mesh.
    GameManager::manager.reset();
    auto old = Material::Make("old", ShaderKind::Lit, Vec4(1));
    alpha.SetMaterial(old);
    custom.FindRightMat(alpha, joint);
    EXPECT_EQ(alpha.material(), old);
}

}  // namespace sky::test
