// Plays the sandbox in a real window at 1280x720 with the auto-swing driver, resizes the
// window part way (as a person dragging its edge, or full screen, does) and writes the last
// frame to a PNG, for render_smoke_check to look at the picture in the new shape.
// Usage: window_resize_run WIDTH HEIGHT FILE.png   (needs a display: run it under xvfb-run)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dev/SandboxStreet.h"
#include "look/SoundBank.h"
#include "platform/app/App.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/render/GlRenderer.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[1]) <= 0 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: window_resize_run WIDTH HEIGHT FILE.png\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    // The frame the render smoke test shoots: the spider hangs from its strand.
    constexpr int kFrames = 200, kResizeAt = 120;

    sky::Engine engine(1);
    engine.AddSubsystem(std::make_unique<sky::AudioMixer>());
    sky::AddAudioSystem(engine);
    // The test plays on SDL's dummy driver, where the game leaves its music unmade.
    engine.AddSubsystem(std::make_unique<sky::SoundBank>(sky::SoundBank::MusicTiming::Later));
    sky::App app(engine);
    sky::WindowOptions options;
    options.frames = kFrames;
    options.screenshot = argv[3];
    options.paced = false;
    std::string error;
    if (!app.Open(options, error)) {
        std::fprintf(stderr, "window_resize_run: %s\n", error.c_str());
        return 1;
    }
    sky::RegisterScenes(engine);
    engine.LoadSceneNow(sky::kSandboxScene);
    if (!sky::StartAutoSwing(engine)) {
        std::fprintf(stderr, "window_resize_run: the sandbox has no spider\n");
        return 1;
    }
    int frame = 0;
    bool resized = false;
    while (app.RunOneFrame()) {
        if (++frame == kResizeAt) app.SetWindowSize(width, height);
        resized = resized || (app.renderer().screenWidth() == width &&
                              app.renderer().screenHeight() == height);
    }
    if (!app.failure().empty()) {
        std::fprintf(stderr, "window_resize_run: %s\n", app.failure().c_str());
        return 1;
    }
    if (!resized) {
        std::fprintf(stderr, "window_resize_run: the window never became %dx%d (it is %dx%d)\n",
                     width, height, app.renderer().screenWidth(), app.renderer().screenHeight());
        return 1;
    }
    std::printf("resized to %dx%d at frame %d; %d frames; screenshot %s\n", width, height,
                kResizeAt, frame, argv[3]);
    return 0;
}
