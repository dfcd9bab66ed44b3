// Triggerer: the trigger-code tag of a trigger volume; the spider reacts by its code
// (100 is a web breaker, which destroys any strand that enters it).
#pragma once

#include "platform/engine/Component.h"

namespace sky {

class Triggerer : public Component {
  public:
    int trigNum = 0;  // set as the volume is made, never changed after (lists keep it)
};

}  // namespace sky
