// Timed routines: C++20 coroutines owned by a component and resumed on game time.
//
//   Routine Spider::DeActObj(Ref<GameObject> obj) {
//       co_await WaitSeconds{1.0f};
//       if (obj) obj->SetActive(false);
//   }
//   ...  StartRoutine(DeActObj(pickup));
//
// StartRoutine runs the body at once up to its first wait. Waits are checked once per frame,
// after the frame update; while the time scale is 0 no routine moves. Removing the owner's
// object, or the owner's StopAllRoutines(), destroys the routine where it waits: code after
// that wait never runs. A routine must not capture references to stack objects of its caller.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Coroutine.h"

namespace sky {

class RoutineSlot;

/// Waits for this many seconds of game time.
struct WaitSeconds {
    float seconds;
};
/// Waits until the condition holds; it is tested once per frame.
struct WaitUntil {
    std::function<bool()> condition;
};
/// Waits for the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(co::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(NextFrame w);
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    /// Hands the coroutine over to a slot (used by Component::StartRoutine).
    co::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(co::coroutine_handle<promise_type> h) : handle_(h) {}
    co::coroutine_handle<promise_type> handle_;
};

}  // namespace sky
