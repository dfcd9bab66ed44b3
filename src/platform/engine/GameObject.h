// GameObject: a named scene object with a transform, components and ordered children.
//
// Objects are owned by their parent, or by the scene (or the persistent set) at the root.
// Create them with Engine::CreateObject or Engine::Spawn; remove them with Engine::Remove.
// Pointers returned by the searches below are valid until the end of the frame: keep a
// Ref<> to hold on to anything longer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ParkFlags.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace sky {

class Engine;

/// The per-frame calls that T overrides (a type that hides its overrides counts as having
/// them all).
template <class T>
constexpr uint8_t TicksOf() {
    using Base = void (Component::*)();
    uint8_t t = 0;
    if constexpr (requires { &T::OnPhysicsStep; }) {
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), Base>) t |= kTickPhysics;
    } else {
        t |= kTickPhysics;
    }
    if constexpr (requires { &T::OnUpdate; }) {
        if (!std::is_same_v<decltype(&T::OnUpdate), Base>) t |= kTickUpdate;
    } else {
        t |= kTickUpdate;
    }
    if constexpr (requires { &T::OnLateUpdate; }) {
        if (!std::is_same_v<decltype(&T::OnLateUpdate), Base>) t |= kTickLate;
    } else {
        t |= kTickLate;
    }
    return t;
}

/// Whether T overrides OnTriggerEnter (a type that hides it counts as hearing).
template <class T>
constexpr bool HearsTriggers() {
    if constexpr (requires { &T::OnTriggerEnter; })
        return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
    else
        return true;
}

class GameObject : public Trackable {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    std::string name;
    Transform transform{*this};

    Engine& engine() const { return engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates this object; the change cascades to its descendants
    /// (a child that is itself inactive stays inactive).
    void SetActive(bool active);
    /// Removal has been asked for; the object goes at the end of the frame.
    bool removing() const { return removing_; }
    /// Parked: its components get no per-frame calls for now (see Engine::SetParked).
    bool parked() const { return parks_.Get(parkSlot_); }

    GameObject* parent() const { return parent_; }
    /// Moves this object under `newParent` (nullptr: to the scene root), keeping its world
    /// position and rotation if `keepWorld`.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    /// The direct child called `name`; "a/b" walks down by names. nullptr if there is none.
    GameObject* FindChild(std::string_view name) const;
    int siblingIndex() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        std::unique_ptr<T> owned(new (componentRegion_) T(std::forward<Args>(args)...));
        owned->ticks_ = TicksOf<T>();
        owned->hearsTriggers_ = HearsTriggers<T>();
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// The first component of type T on this object (inactive ones included), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_) return t;
        return nullptr;
    }
    /// The first T on this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// The first T on this object or its descendants (depth first), on active objects only
    /// unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& c : children_)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_) out.push_back(t);
        for (auto& c : children_) c->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Some component here would act on a trigger entry with a collider of `other` (it
    /// overrides OnTriggerEnter and Component::HearsTriggerFrom allows `other`).
    bool HearsTriggerFrom(const GameObject& other) const {
        for (auto& c : components_)
            if (c->hearsTriggers_ && !c->removing_ && c->HearsTriggerFrom(other)) return true;
        return false;
    }

    /// The engine's component epoch (Engine::componentEpoch) when a component last came
    /// to or began to leave this object: what was worked out from the components of a few
    /// objects holds while none of their stamps has passed the epoch it was worked out at.
    uint64_t componentStamp() const { return componentStamp_; }

    /// Calls the method `name` on every component of this object that registered it.
    /// Returns how many were called.
    int SendMessage(std::string_view name);

  private:
    friend class Engine;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);

    Engine& engine_;
    ParkFlags& parks_;  // the engine's; this object's flag is at parkSlot_
    uint32_t parkSlot_;
    arena::Region componentRegion_ = arena::Region::General;  // where AddComponent puts them
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool born_ = false;  // the lifecycle has started (false while a recipe is being applied)
    bool removing_ = false;
    bool persistent_ = false;
    uint64_t componentStamp_ = 0;
};

// Shows or hides an object held by reference; one that is gone (or never made) is left alone.
inline void Show(const Ref<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// A component is parked with its object (Engine::SetParked).
inline bool Component::parked() const {
    return object_->parked();
}

}  // namespace sky
