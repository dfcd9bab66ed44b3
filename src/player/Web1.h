// Web1: the AI rival's web strand; it fixes to the rival's ceiling volumes (Elevator1).
#pragma once

#include "player/WebStrand.h"

namespace sky {

class Web1 : public WebStrand {
  protected:
    bool IsCeiling(const GameObject& object) const override;
};

}  // namespace sky
