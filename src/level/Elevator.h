// Elevator: the player's ceiling volume; the player's strands (Web) fasten only to these.
#pragma once

#include "level/CeilingVolume.h"

namespace sky {

class Elevator : public CeilingVolume {};

}  // namespace sky
