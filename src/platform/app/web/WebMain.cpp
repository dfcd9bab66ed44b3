// skyswing for the browser: reads the page's arguments, assembles the game as the desktop's
// main.cpp does (AssembleGame: the same scenes, sound bank and save file) on the web back end, and
// hands frames to the browser's animation loop. Also the few C calls the page's script makes.
//
// With no --scene the page plays the sandbox street.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "dev/SandboxStreet.h"
#include "hud/Hud.h"
#include "look/SoundBank.h"
#include "platform/app/Options.h"
#include "platform/app/RunSummary.h"
#include "platform/app/web/WebApp.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"

namespace {

// A copy the page's script frees with _free after reading it.
char* Give(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

void RunOneFrame(void* app) {
    static_cast<sky::WebApp*>(app)->Frame();
}

// clang-format off
// Making a browser's audio context takes tens of milliseconds; SDL makes one when the game
// opens its sound device, unless there is one already, which it then plays on. Made here, as
// SDL would make it, in a task of its own; the browser lets it run from the first touch or key.
EM_JS(void, sky_page_audio_context, (), {
    const sdl = Module["SDL2"] || (Module["SDL2"] = {});
    if (sdl.audioContext) return;
    const Context = typeof AudioContext !== "undefined" ? AudioContext
                  : typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null;
    if (!Context) return;
    try {
        sdl.audioContext = new Context();
        autoResumeAudioContext(sdl.audioContext);
    } catch (e) {
        /* No sound device: SDL finds no context and the game plays silent. */
    }
});
// clang-format on

// The music is made after the first frame, a piece after each frame, so that the page shows
// at once and no frame waits long for it: a phone's frame is 16 ms, and a slow phone's CPU
// is a quarter of this machine's. The tracks take some hundreds of milliseconds in all, done
// within a few seconds, well before the player has tapped START and flown off.
constexpr double kMusicMsPerFrame = 4.0;

// The game's side of the page: what main.cpp's windowed run adds to the engine.
struct Game {
    sky::Options options;
    int firstScene = sky::kSandboxScene;
    sky::SoundBank* bank = nullptr;
    double effectsMs = 0.0;
    double musicMs = 0.0;
    int64_t frames = 0;             // frames shown
    int64_t musicReadyAtFrame = 0;  // the frame after which the last track was made

    sky::Options FirstSceneOptions() const {
        sky::Options first = options;
        first.sandbox = firstScene == sky::kSandboxScene;
        first.scene = firstScene;
        return first;
    }

    // The sound device's context, in a frame of its own; the game's subsystems in the next,
    // the sound effects in the one after, then the first scene.
    static bool OpenSound() {
        const double t0 = emscripten_get_now();
        sky_page_audio_context();
        sky::PageMeasure("sound device", t0);
        return true;
    }
    bool Assemble(sky::Engine& engine) {
        sky::AssembleGame(engine, sky::RunMode::Web, FirstSceneOptions());
        bank = engine.GetSubsystem<sky::SoundBank>();
        return true;
    }
    bool MakeEffects() {
        const double t0 = emscripten_get_now();
        if (bank) bank->SynthesiseEffectsNow();
        effectsMs = emscripten_get_now() - t0;
        sky::PageMeasure("sound effects", t0);
        return true;
    }
    bool StartScene(sky::Engine& engine, std::string& error) {
        return sky::StartFirstScene(engine, FirstSceneOptions(), error);
    }

    void AfterFrame(sky::Engine& engine) {
        ++frames;
        // Not after the first frame, whose own work is the longest of all.
        if (bank && !bank->musicReady() && frames > 1) {
            const double t0 = emscripten_get_now();
            bank->SynthesiseMusicFor(kMusicMsPerFrame);
            musicMs += emscripten_get_now() - t0;
            sky::PageMeasure("music", t0);
            if (bank->musicReady()) musicReadyAtFrame = frames;
        }
        // A sandbox played by hand is recorded for the summary, also after a restart.
        if (engine.activeScene() == sky::kSandboxScene) sky::RecordSandbox(engine);
    }

    void Summary(sky::Engine& engine, sky::RunSummary& s) const {
        sky::AddSandboxSummary(engine, s);
        if (const sky::Hud* hud = engine.FindObjectOfType<sky::Hud>()) {
            const std::string panel = hud->PanelShown();
            s.Add("panel", panel.empty() ? std::string("none") : panel);
        }
        if (const sky::GameManager* gm = sky::GameManager::manager.get()) {
            s.Add("fxOn", gm->fxOn);
            s.Add("musicOn", gm->musicOn);
        }
        s.Add("soundEffectsMs", effectsMs);
        s.Add("musicMs", musicMs);
        s.Add("musicReady", bank && bank->musicReady());
        s.Add("musicReadyAtFrame", musicReadyAtFrame);
    }
};

// The page's side of start-up and write-backs (its script defines the Module.sky* hooks).
// clang-format off
EM_JS(void, sky_page_show_error, (const char* message), {
    if (Module.skyShowError) Module.skyShowError(UTF8ToString(message));
});
EM_JS(void, sky_page_set_app, (sky::WebApp * app), { Module.skyApp = app; });
EM_JS(void, sky_page_flushed, (double generation, const char* error), {
    if (Module.skyOnFlushed) Module.skyOnFlushed(generation, UTF8ToString(error));
});
// clang-format on

void ShowError(const std::string& message) {
    std::fprintf(stderr, "skyswing: %s\n", message.c_str());
    sky_page_show_error(message.c_str());
}

}  // namespace

extern "C" {

/// The run's summary line (see WebApp::Summary).
EMSCRIPTEN_KEEPALIVE char* sky_summary(sky::WebApp* app) {
    return Give(app->Summary());
}

/// Replaces a file of the data directory and writes it back to IndexedDB. Answers
/// {"generation":N} (see WebStorage::Flush) or {"error":"..."}.
EMSCRIPTEN_KEEPALIVE char* sky_write_data_file(sky::WebApp* app, const char* name,
                                               const char* text) {
    std::string error;
    uint64_t generation = app->WriteDataFile(name, text, error);
    sky::RunSummary reply;
    if (generation == 0)
        reply.Add("error", error);
    else
        reply.Add("generation", static_cast<int64_t>(generation));
    return Give(reply.ToJson());
}

/// A file of the data directory, or null if it is missing.
EMSCRIPTEN_KEEPALIVE char* sky_read_data_file(sky::WebApp* app, const char* name) {
    std::string text;
    return app->ReadDataFile(name, text) ? Give(text) : nullptr;
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sky::ParseResult parsed = sky::ParseOptions(args);
    if (!parsed.error.empty()) {
        ShowError(parsed.error);
        return 2;
    }
    // The page, its animation loop and the game live as long as the tab.
    auto* game = new Game{parsed.options};
    const bool sceneGiven = std::find(args.begin(), args.end(), "--scene") != args.end();
    if (sceneGiven && !parsed.options.sandbox) game->firstScene = parsed.options.scene;
    sky::WebApp::Hooks hooks;
    hooks.build = {
        [](sky::Engine&, std::string&) { return Game::OpenSound(); },
        [game](sky::Engine& e, std::string&) { return game->Assemble(e); },
        [game](sky::Engine&, std::string&) { return game->MakeEffects(); },
        [game](sky::Engine& e, std::string& error) { return game->StartScene(e, error); }};
    hooks.afterFrame = [game](sky::Engine& e) { game->AfterFrame(e); };
    hooks.summary = [game](sky::Engine& e, sky::RunSummary& s) { game->Summary(e, s); };
    auto* app = new sky::WebApp(parsed.options, std::move(hooks));
    std::string error;
    const double openedAt = emscripten_get_now();
    if (!app->Open(error)) {
        ShowError(error);
        return 1;
    }
    sky::PageMeasure("window and GL context", openedAt);
    app->storage().SetFlushListener([](uint64_t generation, const std::string& failure) {
        sky_page_flushed(static_cast<double>(generation), failure.c_str());
    });
    sky_page_set_app(app);
    app->Start([](const std::string& why) { ShowError(why); });
    emscripten_set_main_loop_arg(RunOneFrame, app, 0, false);
    return 0;
}
