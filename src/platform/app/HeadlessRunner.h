// Runs frames at a fixed frame time with no window and no sound, as fast as the machine
// allows: for tests, tools, the level validator and benchmarks.
#pragma once

#include "platform/app/Options.h"
#include "platform/app/RunSummary.h"
#include "platform/engine/Engine.h"

namespace sky {

/// Runs `options.frames` frames, or frames until `options.seconds` of game time have passed
/// (stopping anyway, with a warning, if game time stands still for far too long), or one
/// frame if neither is given. Fills the summary's common fields.
void RunHeadless(Engine& engine, const Options& options, RunSummary& summary);

}  // namespace sky
