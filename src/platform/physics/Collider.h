// Collider: the base of the 3D collision shapes (BoxCollider, SphereCollider,
// CapsuleCollider).
//
// A collider on an object with a Rigidbody belongs to that body; elsewhere it is a static
// shape that code may still move or resize (the world follows at the next step). The
// component's enabled flag is its on switch.
//
// A trigger reports, instead of colliding: when two colliders begin to overlap, at least
// one a trigger and at least one on a rigid body, every component of both objects gets
// OnTriggerEnter with the other collider, once. The overlap ends when either collider is
// switched off or its object deactivated, and a later overlap is a new entry.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger = false;

    ColliderShape shape() const { return shape_; }
    /// The rigid body on this collider's object, or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// Order of registration with the world; ties between reports are broken by it.
    uint64_t serial() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    struct Native;
    Native* native() const { return native_.get(); }

  protected:
    explicit Collider(ColliderShape shape);

  private:
    ColliderShape shape_;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<Native> native_;
};

}  // namespace sky
