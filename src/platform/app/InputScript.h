// InputScript: plays a script of timed input events into the interface (--input FILE), and
// writes what a player did in the same form (--record FILE). The format is described in
// docs/input-scripts.md.
//
// Times are seconds on the run's clock: frame time since the start, which goes on while the
// game stands still under a panel (game time does not). Each event is applied in the input
// phase of the first frame whose clock has reached its time, before the interface reads its
// queue, so a script and a seed give the same run frame for frame, headless or windowed.
//
// A named control is a path of object names from the scene root ("Hud/StartLevel/Start");
// interface layers (objects that carry a canvas, below the root) are left out of paths. A
// named control that is not on screen, is covered by something else or is switched off at
// its moment is an error: the script stops the run and failure() names the line and why.
// A `wait panel` line holds the script until that panel is on screen; the script's clock
// stands still meanwhile, so the lines after it keep their spacing from it.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class GameObject;
class UiSystem;

struct InputEvent {
    enum class Kind { Down, Up, Tap, Touch, Key, FocusLost, ExpectPanel, WaitPanel };
    enum class Phase { Down, Move, Up };
    int line = 0;
    double time = 0.0;
    Kind kind = Kind::Tap;
    Phase phase = Phase::Down;
    std::string control;  // Down, Up, Tap: the path; Key: the key's name; ExpectPanel: a name
    Vec2 at{0.0f};        // Touch: reference units of the 1920x1080 picture, origin top left
    int pointer = 0;      // Touch: the finger
    double limit = 60.0;  // WaitPanel: the longest wait, in seconds of the run's clock
};

/// Reads a script. False with `error` ("FILE:LINE: what is wrong") at the first bad line.
bool ParseInputScript(const std::string& text, const std::string& fileName,
                      std::vector<InputEvent>& out, std::string& error);

/// The path of `object` as scripts name it.
std::string ControlPath(const GameObject& object);
/// The object a path names, or nullptr.
GameObject* FindControl(Engine& engine, const std::string& path);

class InputScript : public Subsystem {
  public:
    /// Add it before the interface, so that its events reach the interface in the frame
    /// they are due; then Load the script. `panelShown` tells an `expect panel` line which
    /// panel holds the screen; without it such a line fails.
    explicit InputScript(Engine& engine) : engine_(engine) {}
    /// Reads the script file; false with a message naming the file (and line) if it cannot.
    bool Load(const std::string& fileName, std::string& error);

    std::function<std::string()> panelShown;

    /// Empty while the script runs well; otherwise "FILE:LINE: why", and the run has been
    /// asked to stop.
    const std::string& failure() const { return failure_; }
    bool finished() const { return next_ >= events_.size(); }

    void ProcessInput() override;

  private:
    bool Apply(const InputEvent& e, UiSystem& ui);
    /// Where a control can be touched now; false with the reason when it cannot.
    bool Reachable(const std::string& path, UiSystem& ui, Vec2& at, std::string& why);
    void Fail(const InputEvent& e, const std::string& why);
    /// The panel on screen now, as `panelShown` names it.
    std::string Shown() const;

    Engine& engine_;
    std::string fileName_;
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    std::map<std::string, int> held_;  // controls held down, by path, with their finger
    int nextFinger_ = 100;
    std::string failure_;
    // The run's clock minus the time spent waiting for panels: the script's own clock.
    double waited_ = 0.0;
    double waitFrom_ = -1.0;  // when the wait under way began, on the run's clock
};

/// Writes every press and release the interface delivers, in script form, as it happens.
class InputRecorder : public Subsystem {
  public:
    /// Opens `fileName` for writing; false with `error` if it cannot.
    bool Open(Engine& engine, const std::string& fileName, std::string& error);
    ~InputRecorder() override;

    /// Hooks the interface: call once the engine has its UiSystem.
    void Attach(UiSystem& ui);
    /// The app going to the background is written as `focus lost`.
    void ProcessInput() override;

  private:
    void Write(const std::string& line);

    Engine* engine_ = nullptr;
    std::FILE* file_ = nullptr;
};

}  // namespace sky
