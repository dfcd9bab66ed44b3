// CustomChar: the outfit materials of the three characters, and the lookup that dresses a
// spider's two body meshes in the selected character's equipped outfit.
//
// Each outfit is a pair: a body material (the suit) and a joint material (joints, gloves,
// boots, mask rims), at the same outfit number in the character's two arrays.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace sky {

/// Outfits each character has in the shop: the length of each material array here and of
/// the progress record's owned-outfit lists.
inline constexpr int kOutfitsPerCharacter = 6;

class CustomChar : public Component {
  public:
    std::vector<MaterialRef> polisAM, ghostAM, lightAM;  // body materials by outfit number
    std::vector<MaterialRef> polisJM, ghostJM, lightJM;  // joint materials by outfit number
    MaterialRef alphaMat, jointMat;                      // chosen by the last lookup

    /// Gives `alphaM` and `joM` the selected character's equipped outfit. An outfit number
    /// the arrays do not hold (a damaged save) falls back to outfit 0; with no game manager
    /// or no materials the meshes keep what they wear.
    void FindRightMat(SkinnedMeshRenderer& alphaM, SkinnedMeshRenderer& joM);
};

}  // namespace sky
