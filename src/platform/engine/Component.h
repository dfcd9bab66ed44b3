// Component: the base of every behaviour on a scene object.
//
// Lifecycle, as the engine drives it (see Engine.h for the order within a frame):
//   OnCreate      once, when created on an object active in the hierarchy, or at the
//                 object's first activation otherwise. For a spawned template it runs
//                 after the whole recipe has been applied, before Spawn returns.
//   OnEnable /    right after OnCreate if enabled, then at every change of
//   OnDisable     "active and enabled" (object activation cascades to descendants).
//   OnStart       once, before the first physics step or frame update that reaches the
//                 component; never inside the call that created it.
//   OnPhysicsStep every fixed physics step, before the physics world steps.
//   OnUpdate      every frame; OnLateUpdate every frame after all OnUpdates.
//   OnTriggerEnter / OnTriggerEnter2D  when an overlap with a trigger begins.
//   OnRemove      when the object (or the component) is removed, after OnDisable, at the
//                 end of the frame in which removal was asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace sky {

class Engine;
class GameObject;
class Transform;
class Collider;
class Collider2D;

/// Which of the per-frame calls a component type overrides: the engine walks only the
/// components that have any, so idle ones (colliders, tags) cost nothing per frame.
enum : uint8_t { kTickPhysics = 1, kTickUpdate = 2, kTickLate = 4, kTickAll = 7 };

class Component : public Trackable {
  public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled, on an object that is active in the hierarchy, and created.
    bool isActiveAndEnabled() const { return live_; }
    /// On a parked object: no per-frame calls for now (see Engine::SetParked).
    bool parked() const;
    /// Asked to go at the end of this frame: GetComponent no longer finds it.
    bool removing() const { return removing_; }

    // --- Methods by name: delayed calls and animation events reach these. ---
    /// Calls the method registered as `name`; false (and a logged error) if there is none.
    bool CallMethod(std::string_view name);
    bool HasMethod(std::string_view name) const;

    // --- Delayed calls on game time. Cancelled when the object is removed. ---
    void Invoke(std::string_view method, float delaySeconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // --- Timed routines owned by this component (see Routine.h). ---
    void StartRoutine(Routine routine);
    /// As above, under a tag, so that one family of this component's routines can be
    /// stopped without the others.
    void StartRoutine(Routine routine, std::string_view tag);
    void StopAllRoutines();
    /// Stops the routines started under `tag`, as StopAllRoutines does for all of them.
    void StopRoutines(std::string_view tag);
    /// Routines still waiting (finished ones are not counted).
    int runningRoutines() const;
    int runningRoutines(std::string_view tag) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// Whether an entry with a collider of `other` can matter to this component's
    /// OnTriggerEnter (all can, unless a component that acts on a few kinds of object says
    /// otherwise). The physics world skips the overlap tests that no component would hear,
    /// and keeps the answer while no component comes or goes anywhere, so it must depend
    /// only on which components the two objects carry.
    virtual bool HearsTriggerFrom(const GameObject& /*other*/) const { return true; }
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnRemove() {}

  protected:
    /// Makes `fn` callable by name (delayed calls, animation events, SendMessage).
    void RegisterMethod(std::string name, std::function<void()> fn);

  private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineSlot;

    struct NamedMethod {
        std::string name;
        std::function<void()> fn;
    };

    GameObject* object_ = nullptr;
    std::vector<NamedMethod> methods_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    bool enabled_ = true;
    bool created_ = false;  // OnCreate has run
    bool live_ = false;     // active and enabled: receives per-frame calls
    bool started_ = false;  // OnStart has run
    bool removing_ = false;
    uint8_t ticks_ = kTickAll;   // which per-frame calls it overrides (set by AddComponent)
    bool hearsTriggers_ = true;  // it overrides OnTriggerEnter (set by AddComponent)
    size_t registryIndex_ = 0;
    size_t tickIndex_[3] = {};  // its place in the engine's list for each per-frame call
};

}  // namespace sky
