// App: the game's window, its OpenGL ES 3.0 context and the frame loop that drives the
// engine at a steady 60 frames per second.
//
// The loop is RunOneFrame(): it handles the window's events, runs one engine frame of 1/60 s
// and shows it, then returns, so a desktop loop, a browser's animation frame or a phone's main
// loop can each drive it. State kept between frames: the window, the GL context, the frame
// counter and the time of the last frame (for pacing). Only this folder includes SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"

namespace sky {

class GlRenderer;
class InputState;
class DesktopDevice;
class UiSystem;
class UiOverlay;
class SdlInput;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Sky Swing";
    /// Write the last frame to this PNG file ("" for none).
    std::string screenshot;
    /// Stop after this many frames (0: run until closed).
    int frames = 0;
    /// Stop after this many seconds of game time (0: no limit); whichever limit comes first.
    /// A game held still stops after a hundred times the frames those seconds take.
    float seconds = 0.0f;
    /// Pace frames to real time. Off for screenshots and benchmarks, which run flat out.
    bool paced = true;
};

class App {
  public:
    explicit App(Engine& engine);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Opens the window and the GL context and adds the renderer, the device and the input
    /// state to the engine. False with `error` filled if any of it fails.
    bool Open(const WindowOptions& options, std::string& error);

    /// Runs one frame. False once the app should end (window closed, quit asked, frame or
    /// time limit reached, or the screenshot could not be written).
    bool RunOneFrame();

    /// Why the last RunOneFrame returned false with a failure ("" if it did not fail).
    const std::string& failure() const { return failure_; }

    GlRenderer& renderer() const { return *renderer_; }
    UiOverlay& overlay() const { return *overlay_; }
    InputState& input() const { return *input_; }
    void ToggleFullscreen();
    /// Asks for a window of this size (in screen coordinates), as a person dragging its
    /// edge does; the frames that follow are drawn at the size the window gets.
    void SetWindowSize(int width, int height);

  private:
    struct Window;
    bool WriteScreenshot();

    Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<Window> window_;
    GlRenderer* renderer_ = nullptr;
    InputState* input_ = nullptr;
    DesktopDevice* device_ = nullptr;
    UiSystem* ui_ = nullptr;
    UiOverlay* overlay_ = nullptr;
    std::unique_ptr<SdlInput> events_;
    long frames_ = 0;
    double nextFrameAt_ = 0.0;
    bool quit_ = false;
    std::string failure_;
};

/// Opens the window, lets `build` make the scene (the renderer is in place by then) and runs
/// frames until the app ends. Returns the process exit code: 0; 1 with a message on standard
/// error when the window, the renderer or the screenshot fails; 2 when `build` returns false
/// (it prints its own message).
int RunWindowed(Engine& engine, const WindowOptions& options,
                const std::function<bool(Engine&, App&)>& build);

}  // namespace sky
