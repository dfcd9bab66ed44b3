// skyswing: reads the command line and picks the run mode.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/app/Options.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "scenes/SandboxStreet.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sky::ParseResult parsed = sky::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skyswing: %s\n", parsed.error.c_str());
        return 2;
    }
    const sky::Options& options = parsed.options;
    if (options.help) {
        std::fputs(sky::UsageText(), stdout);
        return 0;
    }
    if (!options.headless) {
        std::fprintf(stderr, "skyswing: this build has no window yet; run with --headless\n");
        return 2;
    }

    sky::Engine engine(options.seed);
    engine.AddSubsystem(std::make_unique<sky::Device>());
    engine.AddSubsystem(std::make_unique<sky::AudioMixer>());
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
