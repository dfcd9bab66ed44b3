/*
 * Picks the body and joint materials for the selected character's worn outfit, remembers the pair
 * and puts it on the two meshes given.
 */
#include "menu/CustomChar.h"

#include "core/GameManager.h"

namespace sky {

void CustomChar::FindRightMat(SkinnedMeshRenderer& alphaM, SkinnedMeshRenderer& joM) {
    const GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    const std::vector<MaterialRef>* body = &lightAM;
    const std::vector<MaterialRef>* joints = &lightJM;
    int outfit = gm->lightOutfit;
    if (gm->selectedChar <= 0) {
        body = &polisAM, joints = &polisJM, outfit = gm->polisOutfit;
    } else if (gm->selectedChar == 1) {
        body = &ghostAM, joints = &ghostJM, outfit = gm->ghostOutfit;
    }
    const auto valid = [](const std::vector<MaterialRef>& v, int i) {
        return i >= 0 && i < static_cast<int>(v.size()) && v[static_cast<size_t>(i)];
    };
    // Both arrays must hold the outfit, so that the materials stay a matching pair: with a body
    // entry 4 but no joint entry 4, both fall back to 0.
    if (!valid(*body, outfit) || !valid(*joints, outfit)) outfit = 0;
    if (!valid(*body, outfit) || !valid(*joints, outfit)) return;
    alphaMat = (*body)[static_cast<size_t>(outfit)];
    jointMat = (*joints)[static_cast<size_t>(outfit)];
    alphaM.SetMaterial(alphaMat);
    joM.SetMaterial(jointMat);
}

}  // namespace sky
