/*
 * Keeps the ownership tree of objects and their active flags in step. An object's effective
 * activity is its own flag combined with its parent's, so switching it or moving it to another
 * parent ends in the same downward walk, which reports each change to the engine. Until an object
 * is born, switching it only sets flags and adding a component only registers it. Roots are held
 * by the engine, so moves to and from the root go through it.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace sky {

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(engine), parks_(engine.parkFlags()), parkSlot_(parks_.Take()) {
    engine_.ObjectCreated();
}

GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it hangs from.
    children_.clear();
    components_.clear();
    // The slot goes back only after the components are gone, because a component reads its parked
    // state through this object.
    parks_.Give(parkSlot_);
    engine_.ObjectDestroyed();
}

namespace {

// Brings the lifecycle of a subtree in line with its active-in-hierarchy flags.
void Cascade(GameObject& obj, bool parentActive, Engine& engine);

}  // namespace

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (!born_) {
        // Still being built: flags only, the lifecycle starts at birth.
        activeInHierarchy_ = parentActive && activeSelf_;
        return;
    }
    Cascade(*this, parentActive, engine_);
}

namespace {

// Stops at the first object whose effective state is unchanged, since its descendants depend on
// that state and their own flags. With a parent switched on, a child whose own flag is off stays
// off, and its subtree is not visited.
void Cascade(GameObject& obj, bool parentActive, Engine& engine) {
    bool now = parentActive && obj.activeSelf();
    if (now == obj.activeInHierarchy()) return;
    engine.SetActiveInHierarchy(obj, now);
    for (int i = 0; i < obj.childCount(); ++i) Cascade(*obj.GetChild(i), now, engine);
}

}  // namespace

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // The walk starts at the new parent itself, so it also refuses an object as its own parent.
    // Such a cycle would leave the objects owning each other, unreachable from any root.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            LogError("cannot put \"", name, "\" under its own descendant \"", newParent->name,
                     "\"");
            return;
        }
    // Moves held back here or on a child were due under the old parent.
    transform.SettleHere();
    // World values are read before detaching, while the old parent still defines them.
    Vec3 worldPos = transform.position();
    Quat worldRot = transform.rotation();
    Vec3 worldScale = transform.lossyScale();

    std::unique_ptr<GameObject> self = engine_.Detach(*this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        engine_.AdoptRoot(std::move(self), persistent_);
    }
    transform.Invalidate();  // the cached world values were the old parent's
    if (keepWorld) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5.
        Vec3 parentScale = newParent ? newParent->transform.lossyScale() : Vec3(1.0f);
        transform.SetLocalScale(worldScale / parentScale);
    }
    if (born_) Cascade(*this, newParent ? newParent->activeInHierarchy_ : true, engine_);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Takes the first name match at each level and never backtracks: with two children "a", "a/b"
// searches only the first. An empty path gives nullptr.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

int GameObject::siblingIndex() const {
    if (!parent_) return engine_.RootIndex(*this);
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    engine_.RegisterComponent(c);
    if (born_ && activeInHierarchy_) engine_.CreateComponent(c);
}

int GameObject::SendMessage(std::string_view method) {
    int called = 0;
    // Index loop: a method may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Components are held by pointer, so this reference survives growth of the list; ones
        // added meanwhile are called too.
        Component& c = *components_[i];
        if (!c.removing_ && c.HasMethod(method)) {
            c.CallMethod(method);
            ++called;
        }
    }
    return called;
}

}  // namespace sky
