// CarEndTrigger: marks the volumes at the ends of the street where cars are sent back to
// the other end; a car reacts to no other volume.
#pragma once

#include "platform/engine/Component.h"

namespace sky {

class CarEndTrigger : public Component {};

}  // namespace sky
