// Rigidbody: makes its object a body that physics moves (or, kinematic, one that code
// moves and physics only reads).
//
// The body's shape is the non-trigger colliders on its own object; trigger colliders on
// the object ride along with it. Fields are read by the world at every step, so a change
// (mass, drag, the gravity or kinematic switch) takes effect at the next step. Moving the
// object's transform moves the body at the next step and keeps its velocity (a teleport).
// Velocity and impulses act at once.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class PhysicsWorld;

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    /// Linear and angular drag, per second: each step the velocity is divided by
    /// (1 + drag x dt).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Kinematic: the body follows its transform and is not moved by forces or joints.
    bool isKinematic = false;
    /// Keeps the body from moving along world x (the street's runners stay in their lane).
    bool freezePositionX = false;
    /// Keeps the body from turning under contacts and joints.
    bool freezeRotation = false;
    /// Friction against what it rests or slides on, 0 and up; two bodies' frictions
    /// multiply, and a collider without a body has 0.5.
    float friction = 0.5f;
    /// Two bodies that both set this pass through each other's solid parts (racers sharing
    /// a lane); each still meets everything else, triggers included.
    bool passThroughAlike = false;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    /// An immediate change of momentum at the centre of mass (ignored while kinematic).
    /// Given to a body that has not entered the world yet (made this frame), it is applied
    /// as the body enters at the next step.
    void AddImpulse(const Vec3& impulse);
    /// An immediate change of momentum at a world point; on a body made this frame, as it
    /// enters at the next step (as AddImpulse).
    void AddImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint);

    /// In the physics world now (live and registered).
    bool inWorld() const;
    /// It rested on something solid at the end of the last physics step: a touching contact
    /// whose normal points up at it (more up than sideways).
    bool grounded() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    struct Native;
    Native* native() const { return native_.get(); }

  private:
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<Native> native_;
};

}  // namespace sky
