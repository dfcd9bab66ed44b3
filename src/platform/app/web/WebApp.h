// WebApp: the game in a browser page. Owns the engine, the SDL window whose GL ES 3.0
// context is the page's WebGL 2 canvas, and the IndexedDB-backed data directory, and runs
// one engine frame per animation frame of the browser (the same frame as the desktop
// window's: SdlInput's events, the GL renderer, the interface overlay).
//
// Start-up order: Open() makes the window and context; Start() mounts the data directory
// and reads it from IndexedDB; only then is the engine made, with the platform's
// subsystems (renderer, input, interface and its overlay, device, storage), and the game's
// `build` hook adds its own and loads the first scene (the game reads its save file while
// it loads), a step an animation frame, while the driver compiles the shaders (checked in a
// frame of their own once done). Frames before that only clear the canvas.
//
// The canvas fills the page at the device's pixel ratio and follows every change of the
// window's size; the scene's camera fits its 16:9 picture inside (CameraSize) and the
// interface lays itself out in that picture. On a canvas taller than wide (a phone held
// upright) the game stands still under a prompt to turn the phone (TurnPhonePrompt). Every
// successful Storage::WriteFileAtomic in the data directory is written back to IndexedDB.
// While the page is hidden the game is paused (time scale 0, as the pause menu does) and its
// sound suspended; both come back as they were when the page is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/ClockHold.h"
#include "platform/app/Options.h"
#include "platform/app/web/WebStorage.h"
#include "platform/engine/Engine.h"

struct SDL_Window;

namespace sky {

class GlRenderer;
class RunSummary;
class SdlInput;
class TurnPhonePrompt;
class UiOverlay;

/// Marks the page's time from `startMs` (emscripten_get_now) to now as the user-timing
/// measure "sky:<name>", so that a performance trace of the page (DevTools, Lighthouse,
/// tests/web/trace-startup.mjs) shows the game's own start-up phases by name.
void PageMeasure(const char* name, double startMs);

class WebApp {
  public:
    /// The game's side of the page.
    struct Hooks {
        /// Add the game's subsystems and load the first scene, one step an animation frame,
        /// so that no one task holds the page for long and the browser paints in between.
        /// A step returns false with `error` set if it cannot (the page shows the message).
        std::vector<std::function<bool(Engine&, std::string& error)>> build;
        /// After each frame has been shown: work that must not hold up the first frame.
        std::function<void(Engine&)> afterFrame;
        /// The game's own fields of the summary line.
        std::function<void(Engine&, RunSummary&)> summary;
    };

    WebApp(Options options, Hooks hooks);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    /// Creates the window and the WebGL 2 context; false with `error` set if the browser
    /// cannot give one.
    bool Open(std::string& error);
    /// Mounts the data directory and builds the game once it has been read. `failed` is
    /// called if the engine cannot be made (no renderer, a failing build hook).
    void Start(std::function<void(const std::string& error)> failed);
    /// One animation frame: input, an engine frame of the real time since the last one, the
    /// canvas.
    void Frame();

    /// The page was hidden (true) or shown again (false).
    void SetHidden(bool hidden);

    /// The run so far as one line of JSON, as the headless runner prints it, with the web
    /// build's own fields (canvas, WebGL version, storage, presses, first frame, sound) and
    /// the game's (Hooks::summary).
    std::string Summary() const;

    /// Replaces the data directory's file `name` atomically and writes it back to
    /// IndexedDB; returns the write-back generation (see WebStorage), or 0 with `error` set.
    uint64_t WriteDataFile(const std::string& name, const std::string& text, std::string& error);
    /// The data directory's file `name`; false if it is missing or unreadable.
    bool ReadDataFile(const std::string& name, std::string& text) const;
    WebStorage& storage() { return storage_; }

  private:
    bool MakeEngine(std::string& error);
    /// The next build step, in its own frame; the game starts after the last.
    void BuildStep();
    /// Checks the shaders handed to the driver when the engine was made, and readies the
    /// interface's; in a frame of its own.
    void FinishGl();
    /// Draws the interface's sprites a few a frame, then its atlas in a frame of its own.
    void MakeAtlas();
    bool ReadyToStart() const;
    void FitCanvas();
    std::string DataFilePath(const std::string& name, std::string& error) const;

    Options options_;
    Hooks hooks_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlInput> events_;
    std::unique_ptr<TurnPhonePrompt> prompt_;
    ClockHold hold_;  // the game's clock, held while the page is hidden or the phone upright
    GlRenderer* renderer_ = nullptr;
    UiOverlay* overlay_ = nullptr;
    WebStorage storage_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext
    std::string glVersion_;
    std::string storageError_;
    std::string startError_;
    std::function<void(const std::string&)> failed_;
    size_t buildSteps_ = 0;      // Hooks::build steps run so far
    bool glReady_ = false;       // the shaders checked (FinishGl)
    bool spritesDrawn_ = false;  // the interface's sprites (UiAtlas::PrepareSprites)
    bool atlasMade_ = false;
    bool started_ = false;
    bool stopped_ = false;  // --frames or --seconds reached, or the game quit
    bool hidden_ = false;
    int64_t hiddenTimes_ = 0;
    int64_t promptTimes_ = 0;  // times the turn-your-phone prompt came up
    int dataFilesAtStart_ = -1;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    double pixelRatio_ = 1.0;
    double lastFrameMs_ = 0.0;
    double startMs_ = -1.0;        // page time when the engine was made
    double buildMs_ = 0.0;         // work on the engine, its subsystems and the first scene
    double firstFrameMs_ = -1.0;   // page time when the first engine frame was shown
    double firstFrameCostMs_ = 0;  // that frame's own work
    int64_t frames_ = 0;
};

}  // namespace sky
