// Elevator1: the AI rival's ceiling volume; the rival's strands (Web1) fasten only to
// these, and the rival's building sensor looks for them.
#pragma once

#include "level/CeilingVolume.h"

namespace sky {

class Elevator1 : public CeilingVolume {};

}  // namespace sky
