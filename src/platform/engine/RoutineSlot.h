// Engine-private: the state of one running timed routine. Owned by its component; the
// engine's scheduler list holds a non-owning entry that the slot clears when it dies.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Routine.h"

namespace sky {

class Component;
class Engine;

class RoutineSlot {
  public:
    enum class Wait { None, Seconds, Until, Frame };

    RoutineSlot(Component& owner, co::coroutine_handle<Routine::promise_type> handle);
    ~RoutineSlot();
    RoutineSlot(const RoutineSlot&) = delete;
    RoutineSlot& operator=(const RoutineSlot&) = delete;

    /// Runs the body up to its next wait (or its end).
    void Resume();
    /// Whether the wait is over now; a condition is tested once per call.
    bool Ready(double now);
    bool done() const { return done_; }
    bool running() const { return running_; }
    void Kill() { killed_ = true; }
    bool killed() const { return killed_; }

    Component& owner;
    Wait wait = Wait::None;
    double resumeAt = 0.0;
    std::function<bool()> condition;
    size_t schedulerIndex = 0;
    std::string tag;  // empty unless started under one

  private:
    co::coroutine_handle<Routine::promise_type> handle_;
    bool done_ = false;
    bool running_ = false;
    bool killed_ = false;
};

}  // namespace sky
