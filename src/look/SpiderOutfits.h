// SpiderOutfits: the six outfits of each character as material pairs (scene data for
// CustomChar): police in reds and blues, ghost in whites and greys, light in golds and
// bright tones.
#pragma once

#include "menu/CustomChar.h"

namespace sky {

class SpiderOutfits {
  public:
    /// Fills the six arrays of `custom`, six outfits per character.
    static void Fill(CustomChar& custom);
};

}  // namespace sky
