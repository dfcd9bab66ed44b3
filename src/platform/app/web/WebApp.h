// WebApp: the game in a browser page. Owns the engine, the SDL window whose GL ES 3.0
// context is the page's WebGL 2 canvas, and the IndexedDB-backed data directory, and runs
// one frame per animation frame of the browser.
//
// Start-up order: Open() makes the window and context; the data directory is mounted and
// read from IndexedDB; only then is the first scene loaded (the game reads its save file
// while it loads). Frames before that only clear the canvas.
//
// For now the frames run the engine's scenes with no renderer: the canvas is cleared to the
// sky colour, and the page shows the run's summary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Options.h"
#include "platform/app/web/WebStorage.h"
#include "platform/engine/Engine.h"

struct SDL_Window;

namespace sky {

class WebApp {
  public:
    explicit WebApp(Options options);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    /// Creates the window and the WebGL 2 context; false with `error` set if the browser
    /// cannot give one.
    bool Open(std::string& error);
    /// Mounts the data directory and loads the first scene once it has been read.
    void Start();
    /// One animation frame: input, an engine frame of the real time since the last one, the
    /// canvas.
    void Frame();

    /// The run so far as one line of JSON, as the headless runner prints it, with the web
    /// build's own fields (canvas, WebGL version, storage, pointer presses, first frame).
    std::string Summary() const;

    /// Replaces the data directory's file `name` atomically and writes it back to
    /// IndexedDB; returns the write-back generation (see WebStorage), or 0 with `error` set.
    uint64_t WriteDataFile(const std::string& name, const std::string& text, std::string& error);
    /// The data directory's file `name`; false if it is missing or unreadable.
    bool ReadDataFile(const std::string& name, std::string& text) const;
    WebStorage& storage() { return storage_; }

  private:
    void FitCanvas();
    void PollEvents();
    std::string DataFilePath(const std::string& name, std::string& error) const;

    Options options_;
    std::unique_ptr<Engine> engine_;
    WebStorage storage_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext
    std::string glVersion_;
    std::string storageError_;
    bool started_ = false;
    bool stopped_ = false;  // --frames or --seconds reached
    int dataFilesAtStart_ = -1;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    double pixelRatio_ = 1.0;
    double lastFrameMs_ = 0.0;
    double firstFrameMs_ = -1.0;  // page time of the first engine frame
    int64_t frames_ = 0;
    int64_t pointerDowns_ = 0;
};

}  // namespace sky
