// SdlInput: turns SDL's window events into the engine's input, the same way on every back
// end that runs on SDL (the desktop window, the browser page): touches and the mouse become
// interface pointers (each finger its own pointer id) and the raw pointer of InputState;
// keys become interface keys and InputState keys; Escape and the phone's back key become
// Device::SetBackPressed. Positions reach the interface in drawable pixels.
//
// It keeps no state of its own beyond what a caller asked of it (quit, fullscreen), so one
// object can serve the whole run. SDL types stay in the .cpp.
#pragma once

#include <functional>

union SDL_Event;
struct SDL_Window;

namespace sky {

class Device;
class InputState;
class UiSystem;

class SdlInput {
  public:
    SdlInput(SDL_Window* window, UiSystem& ui, InputState& input, Device& device)
        : window_(window), ui_(ui), input_(input), device_(device) {}

    /// Routes one event. Window-level requests are reported through quitRequested() and
    /// onToggleFullscreen.
    void Handle(const SDL_Event& e);
    /// Handles every event SDL has queued.
    void PollAll();

    /// The window was closed (SDL_QUIT).
    bool quitRequested() const { return quit_; }
    /// Called when F11 goes down; none by default (the browser has its own full screen).
    std::function<void()> onToggleFullscreen;
    /// Presses of a finger or the mouse so far (a touch counts once, not again as SDL's
    /// mouse copy of it).
    long pointerDowns() const { return pointerDowns_; }
    /// Presses of the back key (Escape) so far.
    long backPresses() const { return backPresses_; }

  private:
    SDL_Window* window_;
    UiSystem& ui_;
    InputState& input_;
    Device& device_;
    bool quit_ = false;
    long pointerDowns_ = 0;
    long backPresses_ = 0;
};

}  // namespace sky
