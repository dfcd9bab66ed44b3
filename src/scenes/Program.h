// The program put together in one place: the engine's subsystems for a run mode, its
// scenes, the first scene and the drivers the command line asks for, and the run's figures
// for the summary line. The desktop main, the web main and the tests that run the whole
// game all come through here.
#pragma once

#include <string>

#include "platform/app/Options.h"
#include "platform/app/RunSummary.h"
#include "platform/engine/Engine.h"

namespace sky {

enum class RunMode {
    Window,    // a desktop window: sound through the audio device, the save in the data dir
    Headless,  // no window and no sound output: tests, tools, benchmarks
    Web,       // the browser page: its own storage; the music is made after the first frames
};

/// Adds the subsystems of `mode` to a fresh engine and registers every scene. The window's
/// and the web's renderer, device and interface come with their loops (RunWindowed, WebApp).
void AssembleGame(Engine& engine, RunMode mode, const Options& options);

/// Opens the first scene the options name (the sandbox with --sandbox) and starts the
/// driver they ask for. False, with a one-line reason, if there is no such scene or the
/// driver has nothing to play.
bool StartFirstScene(Engine& engine, const Options& options, std::string& error);

/// The run's own figures after the common ones: the seed, and what the scene's recorder
/// gathered (the sandbox's swing figures, a story level's outcome).
void AddRunFigures(Engine& engine, const Options& options, RunSummary& summary);

/// Why the input script stopped the run ("FILE:LINE: why"), or nullptr when it did not.
const std::string* InputFailure(const Engine& engine);

}  // namespace sky
