#include "platform/app/web/WebApp.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <dirent.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/app/InputState.h"
#include "platform/app/RunSummary.h"
#include "platform/app/SdlInput.h"
#include "platform/app/TurnPhonePrompt.h"
#include "platform/app/UiOverlay.h"
#include "platform/app/web/WebDevice.h"
#include "platform/engine/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

constexpr const char* kCanvas = "#canvas";
// Browsers give animation frames at the screen's rate (60, 90, 120 Hz...). The game's
// touch controls count frames, so engine frames are kept to about 60 a second: an
// animation frame that comes less than this long after the last engine frame is skipped.
constexpr double kMinFrameMs = 1000.0 / 60.0 * 0.8;

// Regular files in `dir` and its subfolders, or -1 if it cannot be read.
int CountFiles(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (e->d_type == DT_REG)
            ++n;
        else if (e->d_type == DT_DIR && name != "." && name != "..")
            n += std::max(0, CountFiles(dir + "/" + name));
    }
    closedir(d);
    return n;
}

// SDL's Web Audio context (made when the audio device opens; the browser lets it run from
// the first touch or key, which SDL's autoResumeAudioContext waits for).
// clang-format off
EM_JS(void, sky_web_audio_run, (int run), {
    const sdl = Module["SDL2"];
    if (!sdl || !sdl.audioContext) return;
    if (run) sdl.audioContext.resume(); else sdl.audioContext.suspend();
});
EM_JS(void, sky_web_measure, (const char* name, double startMs), {
    try {
        performance.measure("sky:" + UTF8ToString(name), { start: startMs, end: performance.now() });
    } catch (e) {
        /* An old browser without measures with a start: the game runs on unmeasured. */
    }
});
EM_JS(void, sky_web_first_frame, (), {
    if (Module.skyOnFirstFrame) Module.skyOnFirstFrame();
});
EM_JS(int, sky_web_audio_state, (), {
    const sdl = Module["SDL2"];
    if (!sdl || !sdl.audioContext) return 0;
    return { suspended: 1, running: 2, closed: 3 }[sdl.audioContext.state] || 0;
});
// clang-format on

const char* AudioStateName(int state) {
    switch (state) {
        case 1:
            return "suspended";
        case 2:
            return "running";
        case 3:
            return "closed";
        default:
            return "none";
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* app) {
    static_cast<WebApp*>(app)->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

void PageMeasure(const char* name, double startMs) {
    sky_web_measure(name, startMs);
}

WebApp::WebApp(Options options, Hooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {}

WebApp::~WebApp() {
    Storage::SetWriteListener({});
    // GL objects go while the context is still current.
    if (overlay_) overlay_->Shutdown();
    events_.reset();
    prompt_.reset();
    engine_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WebApp::Open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The page's style sizes the canvas (the whole window); resizable lets SDL follow it.
    window_ =
        SDL_CreateWindow("Sky Swing", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        error = std::string("this browser gives no WebGL 2 context: ") + SDL_GetError();
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glVersion_ = version ? version : "";
    FitCanvas();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    // Saves reach IndexedDB: each one written in the data directory is written back.
    Storage::SetWriteListener([this](const std::string& path) {
        const std::string& dir = storage_.path();
        if (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
            path[dir.size()] == '/')
            storage_.Flush();
    });
    return true;
}

void WebApp::Start(std::function<void(const std::string& error)> failed) {
    failed_ = std::move(failed);
    storage_.Mount([this](const std::string& error) {
        storageError_ = error;
        dataFilesAtStart_ = CountFiles(storage_.path());
        startMs_ = emscripten_get_now();
        std::string why;
        if (!MakeEngine(why)) {
            startError_ = why;
            engine_.reset();
            if (failed_) failed_(why);
            return;
        }
        buildMs_ = emscripten_get_now() - startMs_;
        PageMeasure("engine", startMs_);
        started_ = ReadyToStart();
    });
}

void WebApp::BuildStep() {
    const double t0 = emscripten_get_now();
    std::string why;
    if (!hooks_.build[buildSteps_++](*engine_, why)) {
        startError_ = why.empty() ? std::string("the game could not be built") : why;
        engine_.reset();
        if (failed_) failed_(startError_);
        return;
    }
    buildMs_ += emscripten_get_now() - t0;
    const std::string name = "build step " + std::to_string(buildSteps_);
    PageMeasure(name.c_str(), t0);
    started_ = ReadyToStart();
}

bool WebApp::ReadyToStart() const {
    return glReady_ && atlasMade_ && buildSteps_ == hooks_.build.size();
}

void WebApp::MakeAtlas() {
    // Drawing the interface's sprites takes tens of milliseconds: a few a frame, before the
    // first frame, then the atlas from them in a frame of its own.
    constexpr int kSpritesPerFrame = 6;
    const double t0 = emscripten_get_now();
    if (UiAtlas::PrepareSprites(kSpritesPerFrame) == 0 && !spritesDrawn_) {
        spritesDrawn_ = true;
    } else if (spritesDrawn_) {
        if (auto* ui = engine_->GetSubsystem<UiSystem>()) ui->atlas();
        atlasMade_ = true;
    }
    buildMs_ += emscripten_get_now() - t0;
    PageMeasure(atlasMade_ ? "interface atlas" : "interface sprites", t0);
    started_ = ReadyToStart();
}

void WebApp::FinishGl() {
    const double t0 = emscripten_get_now();
    std::string why;
    if (!renderer_->FinishInit(why) || !overlay_->Init(why)) {
        startError_ = why;
        engine_.reset();
        if (failed_) failed_(startError_);
        return;
    }
    glReady_ = true;
    buildMs_ += emscripten_get_now() - t0;
    PageMeasure("shaders", t0);
    started_ = ReadyToStart();
}

bool WebApp::MakeEngine(std::string& error) {
    engine_ = std::make_unique<Engine>(options_.seed);
    // The shaders compile while the game is built; FinishGl checks them.
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->StartInit(error)) return false;
    renderer->SetScreenSize(canvasWidth_, canvasHeight_);
    renderer_ = &engine_->AddSubsystem(std::move(renderer));
    auto& input = engine_->AddSubsystem(std::make_unique<InputState>());
    auto& ui = engine_->AddSubsystem(std::make_unique<UiSystem>(*engine_));
    ui.SetScreenSize(canvasWidth_, canvasHeight_);
    ui.SetFontDirectory("/assets/fonts");
    overlay_ = &engine_->AddSubsystem(std::make_unique<UiOverlay>(ui, *renderer_));
    auto& device = engine_->AddSubsystem(std::make_unique<WebDevice>());
    // The game's files (the save file first) live in the folder just read from IndexedDB.
    engine_->AddSubsystem(std::make_unique<Storage>(storage_.path()));
    events_ = std::make_unique<SdlInput>(window_, ui, input, device);
    prompt_ = std::make_unique<TurnPhonePrompt>(*engine_);
    return true;
}

void WebApp::FitCanvas() {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssW < 1 || cssH < 1)
        return;
    pixelRatio_ = emscripten_get_device_pixel_ratio();
    // SDL's window is the canvas in CSS pixels, its drawable the canvas in device pixels
    // (rounded down, as SDL does), so that touches map exactly onto drawn pixels.
    const int winW = static_cast<int>(std::lround(cssW));
    const int winH = static_cast<int>(std::lround(cssH));
    int curW = 0, curH = 0;
    SDL_GetWindowSize(window_, &curW, &curH);
    if (curW != winW || curH != winH) SDL_SetWindowSize(window_, winW, winH);
    const int w = static_cast<int>(winW * pixelRatio_);
    const int h = static_cast<int>(winH * pixelRatio_);
    int canvasW = 0, canvasH = 0;
    emscripten_get_canvas_element_size(kCanvas, &canvasW, &canvasH);
    if (canvasW != w || canvasH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    canvasWidth_ = w;
    canvasHeight_ = h;
}

void WebApp::Frame() {
    const double now = emscripten_get_now();
    if (!started_) {
        // Until the game is built: a black canvas, and nothing for its input to do.
        FitCanvas();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        glViewport(0, 0, canvasWidth_, canvasHeight_);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One piece a frame: the game's build steps while the driver compiles the shaders,
        // the shaders' check once they are done (or once nothing else is left to do).
        if (engine_ && startError_.empty()) {
            if (!glReady_ && renderer_->ShadersReady())
                FinishGl();
            else if (buildSteps_ < hooks_.build.size())
                BuildStep();
            else if (!atlasMade_)
                MakeAtlas();
            else if (!glReady_)
                FinishGl();
        }
        return;
    }
    if (stopped_) return;  // the last picture stays
    if (lastFrameMs_ > 0 && now - lastFrameMs_ < kMinFrameMs) return;

    // --- Input, the canvas's size, one engine frame of the real time since the last ---
    events_->PollAll();
    FitCanvas();
    renderer_->SetScreenSize(canvasWidth_, canvasHeight_);
    if (auto* ui = engine_->GetSubsystem<UiSystem>())
        ui->SetScreenSize(canvasWidth_, canvasHeight_);
    // Held upright, the prompt stands in for the game, which waits for the phone to turn.
    const bool upright = prompt_->Update(canvasWidth_, canvasHeight_, now / 1000.0);
    if (upright && !hold_.held(ClockHold::Upright)) ++promptTimes_;
    hold_.Set(ClockHold::Upright, upright, engine_->time);
    renderer_->SetSceneCovered(upright);
    // With a frame time given (tests), every frame is that long in game time, so a slow
    // machine plays the same game, only slower.
    const float seconds = options_.frameTimeGiven ? options_.frameTime
                          : lastFrameMs_ > 0 ? static_cast<float>((now - lastFrameMs_) / 1000.0)
                                             : 1.0f / 60.0f;
    lastFrameMs_ = now;
    engine_->RunFrame(seconds);
    SDL_GL_SwapWindow(window_);
    ++frames_;
    if (firstFrameMs_ < 0) {
        firstFrameMs_ = emscripten_get_now();
        firstFrameCostMs_ = firstFrameMs_ - now;
        PageMeasure("first frame", now);
        sky_web_first_frame();
        LogDebug("first frame shown, ", renderer_->stats().drawCalls, " draw calls");
    }

    // --- The run's limits, then work that waited for the frame ---
    const bool framesDone = options_.frames && frames_ >= *options_.frames;
    const bool secondsDone = options_.seconds && engine_->time.time + 1e-9 >= *options_.seconds;
    const Device* device = engine_->GetSubsystem<Device>();
    stopped_ = framesDone || secondsDone || (device && device->quitRequested());
    if (hooks_.afterFrame) hooks_.afterFrame(*engine_);
}

void WebApp::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    sky_web_audio_run(hidden ? 0 : 1);
    if (!engine_) return;
    hold_.Set(ClockHold::PageHidden, hidden, engine_->time);
    if (hidden) {
        ++hiddenTimes_;
        // A finger held while the page went away never comes up.
        if (auto* ui = engine_->GetSubsystem<UiSystem>()) ui->CancelAllPointers();
    } else {
        lastFrameMs_ = 0;  // the time away is not game time
    }
}

std::string WebApp::Summary() const {
    RunSummary s;
    s.Add("frames", frames_);
    s.Add("gameTime", engine_ ? engine_->time.time : 0.0);
    s.Add("physicsSteps", engine_ ? static_cast<int64_t>(std::llround(engine_->time.fixedTime /
                                                                      engine_->time.fixedDeltaTime))
                                  : int64_t{0});
    s.Add("objectsAlive", static_cast<int64_t>(engine_ ? engine_->objectCount() : 0));
    s.Add("scene", static_cast<int64_t>(engine_ ? engine_->activeScene() : -1));
    s.Add("seed", static_cast<int64_t>(options_.seed));
    if (engine_ && started_ && hooks_.summary) hooks_.summary(*engine_, s);
    s.Add("platform", std::string("web"));
    s.Add("running", started_ && !stopped_);
    s.Add("startError", startError_);
    s.Add("gl", glVersion_);
    s.Add("canvasWidth", static_cast<int64_t>(canvasWidth_));
    s.Add("canvasHeight", static_cast<int64_t>(canvasHeight_));
    s.Add("pixelRatio", pixelRatio_);
    s.Add("drawCalls",
          static_cast<int64_t>(renderer_ && started_ ? renderer_->stats().drawCalls : 0));
    s.Add("assetFiles", static_cast<int64_t>(CountFiles("/assets")));
    s.Add("dataDir", storage_.path());
    s.Add("dataFilesAtStart", static_cast<int64_t>(dataFilesAtStart_));
    s.Add("storageError", storageError_);
    s.Add("storageRequested", static_cast<int64_t>(storage_.requestedGeneration()));
    s.Add("storageWritten", static_cast<int64_t>(storage_.writtenGeneration()));
    s.Add("pointerDowns", static_cast<int64_t>(events_ ? events_->pointerDowns() : 0));
    const auto* device = engine_ ? engine_->GetSubsystem<WebDevice>() : nullptr;
    s.Add("backPresses", static_cast<int64_t>((events_ ? events_->backPresses() : 0) +
                                              (device ? device->browserBacks() : 0)));
    s.Add("timeScale", static_cast<double>(engine_ ? engine_->time.timeScale : 0.0f));
    s.Add("hidden", hidden_);
    s.Add("hiddenTimes", hiddenTimes_);
    s.Add("turnPrompt", prompt_ && prompt_->shown());
    s.Add("turnPromptTimes", promptTimes_);
    s.Add("audio", std::string(AudioStateName(sky_web_audio_state())));
    s.Add("wakeLock", WebDevice::WakeLockState());
    s.Add("buildMs", buildMs_);
    s.Add("firstFrameMs", firstFrameMs_);
    s.Add("firstFrameCostMs", firstFrameCostMs_);
    return s.ToJson();
}

std::string WebApp::DataFilePath(const std::string& name, std::string& error) const {
    bool plain = !name.empty() && name.size() <= 100 && name != "." && name != ".." &&
                 name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
    if (!plain) {
        error = "not a plain file name: \"" + name + "\"";
        return {};
    }
    return storage_.path() + "/" + name;
}

uint64_t WebApp::WriteDataFile(const std::string& name, const std::string& text,
                               std::string& error) {
    std::string path = DataFilePath(name, error);
    if (path.empty()) return 0;
    if (!storage_.mounted()) {
        error = "the data directory is not mounted yet";
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The write listener sends it on to IndexedDB.
    if (!Storage::WriteFileAtomic(path, {bytes, text.size()}, error)) return 0;
    return storage_.requestedGeneration();
}

bool WebApp::ReadDataFile(const std::string& name, std::string& text) const {
    std::string error;
    std::string path = DataFilePath(name, error);
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!Storage::ReadFile(path, bytes, error, 1u << 24)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace sky
