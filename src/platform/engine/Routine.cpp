/*
 * Connects a coroutine's waits to its slot: each co_await records in the slot what to wait for and
 * suspends, Ready tests that record, and Resume runs the body on to its next wait or its end.
 */
#include <cstdlib>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineSlot.h"

namespace sky {

void Routine::promise_type::unhandled_exception() {
    // Exceptions are not part of the game's flow; one escaping a routine is a bug.
    LogError("an exception escaped a timed routine; stopping");
    std::abort();
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    slot->wait = RoutineSlot::Wait::Seconds;
    slot->resumeAt = slot->owner.engine().time.time + static_cast<double>(w.seconds);
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    slot->wait = RoutineSlot::Wait::Until;
    slot->condition = std::move(w.condition);
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    slot->wait = RoutineSlot::Wait::Frame;
    return {};
}

RoutineSlot::RoutineSlot(Component& o, co::coroutine_handle<Routine::promise_type> handle)
    : owner(o), handle_(handle) {
    // The body starts suspended, so this pointer is set before its first co_await uses it.
    handle_.promise().slot = this;
}

RoutineSlot::~RoutineSlot() {
    owner.engine().DropRoutineSlot(*this);
    if (handle_) handle_.destroy();
}

void RoutineSlot::Resume() {
    if (done_ || killed_) return;
    // Cleared before resuming, because the body records its next wait during the resume; clearing
    // afterwards would erase it.
    wait = Wait::None;
    condition = nullptr;
    running_ = true;
    handle_.resume();
    running_ = false;
    if (handle_.done()) done_ = true;
}

bool RoutineSlot::Ready(double now) {
    switch (wait) {
        case Wait::None: return false;
        case Wait::Frame: return true;
        // The small tolerance absorbs rounding: a wait until 2.0 is over at 1.9999995.
        case Wait::Seconds: return now + 1e-6 >= resumeAt;
        case Wait::Until: return condition && condition();
    }
    return false;
}

}  // namespace sky
