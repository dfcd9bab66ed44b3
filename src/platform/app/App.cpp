/*
 * Opens an SDL window with an OpenGL ES context, adds the parts that need it to the engine, and
 * runs the game one frame at a time. Open must succeed before RunOneFrame does anything; each
 * frame then polls events, runs the engine, takes the screenshot if it is the last one, shows the
 * picture and waits. The engine owns the renderer, input, interface, overlay and device, and App
 * keeps plain pointers to them, so the engine must outlive the app. RunWindowed ties these steps
 * together and turns the outcome into an exit code.
 */
#include "platform/app/App.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/app/DesktopDevice.h"
#include "platform/app/InputState.h"
#include "platform/app/SdlInput.h"
#include "platform/app/UiOverlay.h"
#include "platform/engine/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

// A steady clock, so that a change of the system's time cannot upset the pacing.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Releases whatever Open got as far as making, in reverse order: the context before its window,
// and SDL last. sdlStarted is set only after a successful start, so a failed one is not undone.
struct App::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;

    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

App::App(Engine& engine) : engine_(engine) {}

// The body runs before the members are destroyed, so window_ and its context still exist here.
// Later events_, declared after window_, goes before the window it was given.
App::~App() {
    // GL objects go while the context is still current.
    if (overlay_) overlay_->Shutdown();
}

bool App::Open(const WindowOptions& options, std::string& error) {
    options_ = options;
    window_ = std::make_unique<Window>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("could not start SDL video: ") + SDL_GetError() +
                " (with no display, set SDL_VIDEODRIVER=offscreen)";
        return false;
    }
    window_->sdlStarted = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A zero or negative size falls back to 1280 by 720.
    const int w = options.width > 0 ? options.width : 1280;
    const int h = options.height > 0 ? options.height : 720;
    window_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_->window) {
        error = std::string("could not open the window: ") + SDL_GetError();
        return false;
    }
    window_->context = SDL_GL_CreateContext(window_->window);
    if (!window_->context) {
        error = std::string("could not make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_->window, window_->context);
    // Vsync where the driver has it; the loop paces itself either way.
    SDL_GL_SetSwapInterval(1);

    // The renderer needs the context made current above, so it cannot be set up any earlier.
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(error)) return false;
    int dw = 0, dh = 0;
    // This is the size in pixels, which on a high-density screen can be larger than the window
    // size asked for.
    SDL_GL_GetDrawableSize(window_->window, &dw, &dh);
    renderer->SetScreenSize(dw, dh);
    renderer_ = &engine_.AddSubsystem(std::move(renderer));
    input_ = &engine_.AddSubsystem(std::make_unique<InputState>());
    // An interface system already in the engine is used as it is; a second one is not added.
    ui_ = engine_.GetSubsystem<UiSystem>();
    if (!ui_) ui_ = &engine_.AddSubsystem(std::make_unique<UiSystem>(engine_));
    ui_->SetScreenSize(dw, dh);
    auto overlay = std::make_unique<UiOverlay>(*ui_, *renderer_);
    if (!overlay->Init(error)) return false;
    // overlay_ is set only after Init has succeeded, so the destructor does not shut down an
    // overlay that failed to start.
    overlay_ = &engine_.AddSubsystem(std::move(overlay));
    device_ = &engine_.AddSubsystem(std::make_unique<DesktopDevice>());
    events_ = std::make_unique<SdlInput>(window_->window, *ui_, *input_, *device_);
    events_->onToggleFullscreen = [this] { ToggleFullscreen(); };
    nextFrameAt_ = Now();
    return true;
}

void App::ToggleFullscreen() {
    // The desktop fullscreen flag contains the bit of ordinary fullscreen too, so either mode
    // counts as full here.
    const bool full = (SDL_GetWindowFlags(window_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void App::SetWindowSize(int width, int height) {
    if (window_ && window_->window && width > 0 && height > 0)
        SDL_SetWindowSize(window_->window, width, height);
}

bool App::RunOneFrame() {
    if (quit_ || !window_ || !renderer_) return false;

    // --- Window events: close, keys, pointer and touch ---
    events_->PollAll();
    if (events_->quitRequested()) quit_ = true;
    if (quit_) return false;

    // --- One engine frame at the steady rate, drawn to the window's current size ---
    int dw = 0, dh = 0;
    // Read again each frame, so a resize or a fullscreen change takes effect without an event of
    // its own.
    SDL_GL_GetDrawableSize(window_->window, &dw, &dh);
    renderer_->SetScreenSize(dw, dh);
    ui_->SetScreenSize(dw, dh);
    // The step is the same however long the last frame really took, so a slow machine slows the
    // game down instead of taking larger steps.
    engine_.RunFrame(static_cast<float>(kFrameSeconds));
    ++frames_;

    // For 2 seconds of game time the safety limit below is 120 * 100 + 100 = 12100 frames.
    const bool lastByFrames = options_.frames > 0 && frames_ >= options_.frames;
    // Seconds of game time, as in a headless run; a game held still (time scale 0) stops
    // after a hundred times the frames that the time takes at normal speed.
    const bool lastBySeconds =
        options_.seconds > 0.0f &&
        (engine_.time.time + 1e-6 >= options_.seconds ||
         frames_ >= static_cast<long>(std::ceil(options_.seconds / kFrameSeconds)) * 100 + 100);
    const bool last = lastByFrames || lastBySeconds || device_->quitRequested();
    // Taken before the swap, because the back buffer's contents are undefined after it.
    if (last && !options_.screenshot.empty() && !WriteScreenshot()) {
        quit_ = true;
        return false;
    }
    SDL_GL_SwapWindow(window_->window);
    if (frames_ == 1) LogDebug("first frame shown, ", renderer_->stats().drawCalls, " draw calls");

    // --- Pace to 60 frames per second when vsync does not ---
    if (options_.paced) {
        // The deadline moves by whole frames and not from the present time, so a late wake-up
        // shortens the next wait. The wait is cut to whole milliseconds: 10.7 ms left sleeps 10. A
        // lag of up to 0.25 s, 15 frames, is made up by frames that do not wait.
        nextFrameAt_ += kFrameSeconds;
        const double now = Now();
        if (nextFrameAt_ > now)
            SDL_Delay(static_cast<Uint32>((nextFrameAt_ - now) * 1000.0));
        else if (now - nextFrameAt_ > 0.25)
            nextFrameAt_ = now;  // fell far behind (a breakpoint, a hidden window): do not race
    }
    // The last frame is still shown; this call returns false, and so does any later one.
    if (last) quit_ = true;
    return !quit_;
}

bool App::WriteScreenshot() {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    renderer_->ReadPixels(rgba, w, h);
    // The back buffer's alpha is meaningless in a picture: make it opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!stbi_write_png(options_.screenshot.c_str(), w, h, 4, rgba.data(), w * 4)) {
        failure_ = "could not write the screenshot " + options_.screenshot;
        return false;
    }
    LogDebug("screenshot written: ", options_.screenshot, " (", w, "x", h, ")");
    return true;
}

int RunWindowed(Engine& engine, const WindowOptions& options,
                const std::function<bool(Engine&, App&)>& build) {
    App app(engine);
    std::string error;
    if (!app.Open(options, error)) {
        std::fprintf(stderr, "skyswing: %s\n", error.c_str());
        return 1;
    }
    // Runs after Open, so the scene can use the renderer. An empty function is allowed and leaves
    // the engine as it is.
    if (build && !build(engine, app)) return 2;
    while (app.RunOneFrame()) {
    }
    // RunOneFrame also returns false at a normal end; only the failure text tells the two apart.
    if (!app.failure().empty()) {
        std::fprintf(stderr, "skyswing: %s\n", app.failure().c_str());
        return 1;
    }
    return 0;
}

}  // namespace sky
