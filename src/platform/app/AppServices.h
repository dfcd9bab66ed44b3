// The run's services beyond the engine (the settings file, the ads back end, the games
// service), set up as the command line asks. Every way of assembling the program calls it.
#pragma once

#include "platform/app/Options.h"
#include "platform/engine/Engine.h"

namespace sky {

void AddAppServices(Engine& engine, const Options& options);

}  // namespace sky
