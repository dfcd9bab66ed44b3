// skyswing: reads the command line and picks the run mode.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dev/SandboxStreet.h"
#include "look/SoundBank.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/Options.h"
#include "platform/app/WindowArgs.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace {

// The game in its window: the same engine and scenes, with the GL renderer and the device.
int RunWindowedGame(const sky::Options& options, sky::WindowArgs& w) {
    sky::Engine engine(options.seed);
    engine.AddSubsystem(std::make_unique<sky::AudioMixer>());
    sky::AddAudioSystem(engine);
    engine.AddSubsystem(std::make_unique<sky::SoundBank>());
    engine.AddSubsystem(std::make_unique<sky::Storage>(
        options.dataDir.empty() ? sky::Storage::DefaultDataDirectory() : options.dataDir));
    if (options.frames) w.window.frames = static_cast<int>(*options.frames);
    if (options.seconds) w.window.seconds = static_cast<float>(*options.seconds);
    if (!w.window.screenshot.empty()) {
        w.window.paced = false;
        if (!options.frames && !options.seconds) w.window.frames = 1;
    }
    return sky::RunWindowed(engine, w.window, [&](sky::Engine& e, sky::App&) {
        sky::RegisterScenes(e);
        // The render gallery stays reachable as a developer scene: --scene 8.
        const int scene = w.sandbox ? sky::kSandboxScene : options.scene;
        if (!e.HasScene(scene)) {
            std::fprintf(stderr, "skyswing: there is no scene %d\n", scene);
            return false;
        }
        e.LoadSceneNow(scene);
        if (options.autoswing && !sky::StartAutoSwing(e)) {
            std::fprintf(stderr, "skyswing: the sandbox has no spider to swing\n");
            return false;
        }
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sky::WindowArgs windowArgs;
    std::string windowError;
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
    if (!options.dumpSounds.empty()) return sky::DumpSounds(options.dumpSounds);
    if (!options.headless) return RunWindowedGame(options, windowArgs);

    sky::Engine engine(options.seed);
    engine.AddSubsystem(std::make_unique<sky::Device>());
    engine.AddSubsystem(std::make_unique<sky::AudioMixer>());
    engine.AddSubsystem(std::make_unique<sky::UiSystem>(engine));
    engine.AddSubsystem(std::make_unique<sky::Storage>(
        options.dataDir.empty() ? sky::Storage::DefaultDataDirectory() : options.dataDir));
    sky::RegisterScenes(engine);
    const int firstScene = options.sandbox ? sky::kSandboxScene : options.scene;
    if (!engine.HasScene(firstScene)) {
        std::fprintf(stderr, "skyswing: there is no scene %d\n", firstScene);
        return 2;
    }
    engine.LoadSceneNow(firstScene);
    if (options.autoswing && !sky::StartAutoSwing(engine)) {
        std::fprintf(stderr, "skyswing: the sandbox has no spider to swing\n");
        return 2;
    }

    sky::RunSummary summary;
    sky::RunHeadless(engine, options, summary);
    summary.Add("seed", static_cast<int64_t>(options.seed));
    sky::AddSandboxSummary(engine, summary);
    std::printf("%s\n", summary.ToJson().c_str());
    return 0;
}
