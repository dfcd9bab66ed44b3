// PhysicsWorld: the rigid-body world (Bullet underneath) as an engine subsystem.
//
// The engine calls PhysicsStep(dt) once per fixed step, after every component's
// OnPhysicsStep. One step, in order:
//   1. follow the scene: bodies, colliders and joints that were created, switched, moved,
//      resized or removed since the last step are brought into the world;
//   2. joint springs and break limits for this step;
//   3. one Bullet step of exactly dt;
//   4. dynamic bodies write their new pose back to their objects;
//   5. joints that broke are removed;
//   6. trigger entries: overlaps that began in this step are reported to the components
//      of both objects (3D, then the 2D triggers).
// Game code never talks to this class: it uses the components (Rigidbody, the colliders,
// HingeJoint, PositionConstraint, BoxCollider2D). Their headers carry no Bullet types.
//
// Determinism: everything is walked in registration order and new overlaps are reported
// sorted by the colliders' registration serials, so equal inputs give equal runs.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class Rigidbody;
class Collider;
class Collider2D;
class HingeJoint;

class PhysicsWorld : public Subsystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    /// The engine's physics world, added on first use.
    static PhysicsWorld& Of(Engine& engine);

    void SetGravity(const Vec3& g);
    Vec3 gravity() const;

    void PhysicsStep(float dt) override;

    /// Steps taken so far, and objects in the Bullet world now (for tests and benchmarks).
    long stepCount() const;
    int worldObjectCount() const;

    /// A fresh registration serial (physics components take one when they are created).
    uint64_t NextSerial();

    // Registration, used by the physics components only. A component registers once it
    // is created and unregisters in its destructor; the world outlives every object.
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(HingeJoint& joint);
    void Unregister(HingeJoint& joint);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    /// A collider or body stopped taking part (switched off, object deactivated): its
    /// overlaps end now, so that a return counts as a fresh entry.
    void Disabled(Collider& collider);
    void Disabled(Rigidbody& body);
    void Disabled(Collider2D& collider);
    /// A collider or body took part again (switched on, object activated): it is looked at
    /// afresh at the next step.
    void Enabled(Collider& collider);
    void Enabled(Rigidbody& body);
    /// A rigid body was switched on or off: colliders look again for the body they ride.
    void BodiesChanged();

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
