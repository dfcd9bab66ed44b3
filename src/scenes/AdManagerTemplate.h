// Scene data of the ad manager: the template the game manager spawns once per run, with the
// ad units from the settings and the toast shown when no rewarded ad is ready.
#pragma once

#include "platform/engine/Engine.h"

namespace sky {

/// Defines the template called kAdManagerTemplate (GameManagerData.h).
void DefineAdManagerTemplate(Engine& engine);

}  // namespace sky
