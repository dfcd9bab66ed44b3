// Web: the player's web strand; it fixes to the player's ceiling volumes (Elevator).
#pragma once

#include "player/WebStrand.h"

namespace sky {

class Web : public WebStrand {
  protected:
    bool IsCeiling(const GameObject& object) const override;
};

}  // namespace sky
