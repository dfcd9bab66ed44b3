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

#include "platform/app/RunSummary.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "scenes/Scenes.h"

namespace sky {

namespace {

// The page's full-window box; the canvas is the largest 16:9 rectangle inside it.
constexpr const char* kStage = "#stage";
constexpr const char* kCanvas = "#canvas";
constexpr double kAspect = 16.0 / 9.0;
// Until the renderer draws the scenes, the frame is the menu's sky.
constexpr float kSky[3] = {0.53f, 0.81f, 0.92f};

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

}  // namespace

WebApp::WebApp(Options options) : options_(std::move(options)) {}

WebApp::~WebApp() {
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
    window_ = SDL_CreateWindow("Sky Swing", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280,
                               720, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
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
    return true;
}

void WebApp::Start() {
    storage_.Mount([this](const std::string& error) {
        storageError_ = error;
        dataFilesAtStart_ = CountFiles(storage_.path());
        engine_ = std::make_unique<Engine>(options_.seed);
        engine_->AddSubsystem(std::make_unique<Device>());
        engine_->AddSubsystem(std::make_unique<AudioMixer>());
        // The game's files (the save file first) live in the folder just read from IndexedDB.
        engine_->AddSubsystem(std::make_unique<Storage>(storage_.path()));
        RegisterScenes(*engine_);
        int scene = engine_->HasScene(options_.scene) ? options_.scene : 0;
        if (scene != options_.scene)
            LogWarning("there is no scene ", options_.scene, "; starting the main menu");
        engine_->LoadSceneNow(scene);
        started_ = true;
    });
}

void WebApp::FitCanvas() {
    double stageW = 0, stageH = 0;
    if (emscripten_get_element_css_size(kStage, &stageW, &stageH) != EMSCRIPTEN_RESULT_SUCCESS ||
        stageW <= 0 || stageH <= 0)
        return;
    double cssW = stageW, cssH = stageW / kAspect;
    if (cssH > stageH) {
        cssH = stageH;
        cssW = stageH * kAspect;
    }
    pixelRatio_ = emscripten_get_device_pixel_ratio();
    int w = static_cast<int>(std::lround(cssW * pixelRatio_));
    int h = static_cast<int>(std::lround(cssH * pixelRatio_));
    if (w == canvasWidth_ && h == canvasHeight_) return;
    emscripten_set_element_css_size(kCanvas, cssW, cssH);
    emscripten_set_canvas_element_size(kCanvas, w, h);
    canvasWidth_ = w;
    canvasHeight_ = h;
}

void WebApp::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A touch is one press: SDL's mouse events copied from touches are not counted again.
        if (e.type == SDL_FINGERDOWN ||
            (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID))
            ++pointerDowns_;
    }
}

void WebApp::Frame() {
    double now = emscripten_get_now();
    PollEvents();
    FitCanvas();
    if (started_ && !stopped_) {
        float seconds =
            lastFrameMs_ > 0 ? static_cast<float>((now - lastFrameMs_) / 1000.0) : 1.0f / 60.0f;
        engine_->RunFrame(seconds);
        ++frames_;
        if (firstFrameMs_ < 0) firstFrameMs_ = now;
        bool framesDone = options_.frames && frames_ >= *options_.frames;
        bool secondsDone = options_.seconds && engine_->time.time + 1e-9 >= *options_.seconds;
        const Device* device = engine_->GetSubsystem<Device>();
        stopped_ = framesDone || secondsDone || (device && device->quitRequested());
    }
    lastFrameMs_ = now;
    glViewport(0, 0, canvasWidth_, canvasHeight_);
    glClearColor(kSky[0], kSky[1], kSky[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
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
    s.Add("platform", std::string("web"));
    s.Add("running", started_ && !stopped_);
    s.Add("gl", glVersion_);
    s.Add("canvasWidth", static_cast<int64_t>(canvasWidth_));
    s.Add("canvasHeight", static_cast<int64_t>(canvasHeight_));
    s.Add("pixelRatio", pixelRatio_);
    s.Add("assetFiles", static_cast<int64_t>(CountFiles("/assets")));
    s.Add("dataDir", storage_.path());
    s.Add("dataFilesAtStart", static_cast<int64_t>(dataFilesAtStart_));
    s.Add("storageError", storageError_);
    s.Add("pointerDowns", pointerDowns_);
    s.Add("firstFrameMs", firstFrameMs_);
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
    std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp;
        return 0;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot replace " + path;
        return 0;
    }
    return storage_.Flush();
}

bool WebApp::ReadDataFile(const std::string& name, std::string& text) const {
    std::string error;
    std::string path = DataFilePath(name, error);
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) text = std::move(out);
    return ok;
}

}  // namespace sky
