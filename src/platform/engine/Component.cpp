/*
 * Keeps a component's own state: whether it is live, which methods can be called by name, and the
 * coroutine slots it owns. Delayed calls are only forwarded; the engine stores them and comes back
 * through CallMethod when they are due. A routine runs at once up to its first suspension, and
 * only then joins the engine's scheduler. Anything that reaches the engine or the transform goes
 * through object_, so the component must already sit on an object.
 */
#include "platform/engine/Component.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineSlot.h"

namespace sky {

Component::Component() = default;

Component::~Component() {
    // Slots unhook themselves from the scheduler as they go.
    routines_.clear();
}

Transform& Component::transform() const {
    return object_->transform;
}
Engine& Component::engine() const {
    return object_->engine();
}

// Before OnCreate only the flag changes, and CreateComponent reads it later. Enabling a component
// on an inactive object leaves live_ false, so no callback runs until the object is activated.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!created_ || removing_) return;
    bool live = enabled_ && object_->activeInHierarchy();
    if (live == live_) return;
    live_ = live;
    // Comes before the callback, so that whatever OnEnable or OnDisable does sees a tick table
    // that agrees with live_.
    engine().Retick(*this);
    if (live_) {
        OnEnable();
        engine().OnComponentLive(*this);
    } else {
        OnDisable();
    }
}

void Component::RegisterMethod(std::string name, std::function<void()> fn) {
    for (auto& m : methods_)
        if (m.name == name) {
            // A second registration under the same name replaces the first, so names stay unique
            // in the list.
            m.fn = std::move(fn);
            return;
        }
    methods_.push_back({std::move(name), std::move(fn)});
}

bool Component::HasMethod(std::string_view name) const {
    return std::any_of(methods_.begin(), methods_.end(),
                       [&](const NamedMethod& m) { return m.name == name; });
}

bool Component::CallMethod(std::string_view name) {
    for (auto& m : methods_)
        if (m.name == name) {
            // Copy: the method may register others and move the vector.
            auto fn = m.fn;
            fn();
            return true;
        }
    LogError("no method \"", name, "\" on a component of \"", object_->name,
             "\"; register it with RegisterMethod");
    return false;
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    engine().ScheduleInvoke(*this, method, delaySeconds);
}
void Component::CancelInvoke(std::string_view method) {
    engine().CancelInvokes(*this, method, false);
}
void Component::CancelInvoke() {
    engine().CancelInvokes(*this, {}, true);
}
// An empty name asks about any pending call of this component, whereas CancelInvoke with an empty
// name does not cancel them all.
bool Component::IsInvoking(std::string_view method) const {
    return engine().HasInvoke(*this, method);
}

void Component::StartRoutine(Routine routine) {
    StartRoutine(std::move(routine), {});
}

void Component::StartRoutine(Routine routine, std::string_view tag) {
    if (removing_) return;
    auto handle = routine.Release();
    if (!handle) return;
    auto slot = std::make_unique<RoutineSlot>(*this, handle);
    slot->tag = std::string(tag);
    RoutineSlot& ref = *slot;
    // Listed before its first run, so that a stop call made from inside the routine finds it.
    routines_.push_back(std::move(slot));
    ref.Resume();
    if (!ref.done() && !ref.killed()) engine().AddRoutineSlot(ref);
    // Finished at once (or stopped from inside): nothing to keep.
    if (ref.done() || ref.killed()) {
        // Searched by address, since the routine's body may have started or stopped others and
        // shifted the list.
        auto it = std::find_if(routines_.begin(), routines_.end(),
                               [&](auto& s) { return s.get() == &ref; });
        if (it != routines_.end()) routines_.erase(it);
    }
}

void Component::StopAllRoutines() {
    // A routine that is running now (it called this) cannot be destroyed under its own
    // feet: it is marked and dropped as soon as it suspends.
    std::vector<std::unique_ptr<RoutineSlot>> keep;
    for (auto& s : routines_) {
        if (s->running()) {
            s->Kill();
            keep.push_back(std::move(s));
        }
    }
    // The slots left behind are destroyed here, when the old list is replaced.
    routines_ = std::move(keep);
}

// Routines started without a tag carry an empty one, so an empty tag stops just those.
void Component::StopRoutines(std::string_view tag) {
    std::vector<std::unique_ptr<RoutineSlot>> keep;
    for (auto& s : routines_) {
        if (s->tag != tag) {
            keep.push_back(std::move(s));
        } else if (s->running()) {
            s->Kill();
            keep.push_back(std::move(s));
        }
    }
    routines_ = std::move(keep);
}

int Component::runningRoutines(std::string_view tag) const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [&](auto& s) {
        return !s->done() && !s->killed() && s->tag == tag;
    }));
}

int Component::runningRoutines() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [](auto& s) { return !s->done() && !s->killed(); }));
}

}  // namespace sky
