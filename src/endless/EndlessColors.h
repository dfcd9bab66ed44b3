// EndlessColors: the sky (camera background) and fog colour of each part of the endless
// run; entry k-1 belongs to part k. Scene data.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class EndlessColors : public Component {
  public:
    std::vector<Vec4> camColors;
    std::vector<Vec4> fogColors;
};

}  // namespace sky
