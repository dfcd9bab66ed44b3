// skyswing: reads the command line and picks the run mode.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "look/SoundBank.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/Options.h"
#include "platform/app/WindowArgs.h"
#include "platform/engine/Engine.h"
#include "scenes/Program.h"

namespace {

// The game in its window: the same engine and scenes, with the GL renderer and the device.
int RunWindowedGame(const sky::Options& options, sky::WindowArgs& w) {
    sky::Engine engine(options.seed);
    sky::AssembleGame(engine, sky::RunMode::Window, options);
    // Limits given in the general options overwrite the window's own.
    if (options.frames) w.window.frames = static_cast<int>(*options.frames);
    if (options.seconds) w.window.seconds = static_cast<float>(*options.seconds);
    if (!w.window.screenshot.empty()) {
        // A picture needs no real-time pacing. With neither limit given the run is cut to a single
        // frame, while --scene and the other options still apply.
        w.window.paced = false;
        if (!options.frames && !options.seconds) w.window.frames = 1;
    }
    // A copy, because the options are const and the sandbox can be asked for in either set of
    // arguments.
    sky::Options first = options;
    first.sandbox = options.sandbox || w.sandbox;
    const int code = sky::RunWindowed(engine, w.window, [&](sky::Engine& e, sky::App&) {
        // The render gallery stays reachable as a developer scene: --scene 8.
        std::string error;
        if (!sky::StartFirstScene(e, first, error)) {
            std::fprintf(stderr, "skyswing: %s\n", error.c_str());
            return false;
        }
        return true;
    });
    // Checked after the run, and its code 3 takes the place of the run's own result.
    if (const std::string* failure = sky::InputFailure(engine)) {
        std::fprintf(stderr, "skyswing: %s\n", failure->c_str());
        return 3;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sky::WindowArgs windowArgs;
    std::string windowError;
    // Runs before ParseOptions on the same list, which it may change. Bad arguments in either step
    // end with code 2, before an engine exists.
    if (!sky::ExtractWindowArgs(args, windowArgs, windowError)) {
        std::fprintf(stderr, "skyswing: %s\n", windowError.c_str());
        return 2;
    }
    sky::ParseResult parsed = sky::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skyswing: %s\n", parsed.error.c_str());
        return 2;
    }
    const sky::Options& options = parsed.options;
    if (options.help) {
        std::fputs(sky::UsageText(), stdout);
        std::fputs(sky::WindowUsageText(), stdout);
        return 0;
    }
    // Help and the sound dump finish here without building an engine.
    if (!options.dumpSounds.empty()) return sky::DumpSounds(options.dumpSounds);
    if (!options.headless) return RunWindowedGame(options, windowArgs);

    sky::Engine engine(options.seed);
    sky::AssembleGame(engine, sky::RunMode::Headless, options);
    std::string error;
    // A scene that cannot start gives the same code 2 as a bad argument.
    if (!sky::StartFirstScene(engine, options, error)) {
        std::fprintf(stderr, "skyswing: %s\n", error.c_str());
        return 2;
    }

    sky::RunSummary summary;
    sky::RunHeadless(engine, options, summary);
    // Needs the summary RunHeadless has filled, and must come before it is printed.
    sky::AddRunFigures(engine, options, summary);
    // The summary goes to stdout and messages to stderr, so the JSON can be piped. It is printed
    // even when the input failed, and the exit code 3 then tells the two apart.
    std::printf("%s\n", summary.ToJson().c_str());
    if (const std::string* failure = sky::InputFailure(engine)) {
        std::fprintf(stderr, "skyswing: %s\n", failure->c_str());
        return 3;
    }
    return 0;
}
