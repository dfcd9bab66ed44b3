// PhysicsWorld: the rigid-body world (Bullet underneath) as an engine subsystem.
//
// The engine calls PhysicsStep(dt) once per fixed step, after every component's
// OnPhysicsStep. One step, in order:
//   0. the near zone (below): pieces that a focus has come near are brought back, pieces
//      it has left are parked; roamers' colliders come and go likewise;
//   1. follow the scene: bodies, colliders and joints that were created, switched, moved,
//      resized or removed since the last step are brought into the world (poses are
//      read only for objects that moved; shape fields of what is in the world are
//      checked, as game code writes them directly);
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
// sorted by the colliders' registration serials, so equal inputs give equal runs. The
// solver gets contacts and joints in an order that does not depend on where objects sit
// in Bullet's arrays, so parking far pieces (which takes them out of those arrays) does
// not change the solve of what is near.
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

    // --- The near zone -------------------------------------------------------------------
    // A level's far pieces cost nothing. Once a focus is followed (a spider), only the
    // pieces whose z span comes within `behind` .. `ahead` of some focus's z take part:
    // every other piece is parked (Engine::SetParked), its colliders and bodies out of the
    // world and its components without per-frame calls, until a focus comes near. The zone
    // is looked at when a focus or a piece is added and at the start of every step.
    //
    // A run with the zone gives the same results as one without, as long as what is parked
    // could not have mattered: the distances must be beyond anything a focus (or what it
    // throws) can reach within a step, and pieces must be things that only answer what
    // comes near them: static shapes, triggers, code that follows a spider anew every
    // frame (the ceiling volumes). Things that move or act on their own when nobody is
    // near (traffic) are not pieces but roamers (below); a rival spider is a focus of its
    // own.
    struct NearZone {
        float behind = 40.0f;
        float ahead = 120.0f;
        /// How far beyond its own size a roamer is brought in (see AddRoamer).
        float roamMargin = 8.0f;
    };
    void SetNearZone(const NearZone& zone);
    const NearZone& nearZone() const;
    /// Follows `focus`: pieces near it take part. A removed focus is dropped; while there
    /// is no focus at all, every piece takes part.
    void AddFocus(GameObject& focus);
    /// Makes `piece` and its descendants one level piece, parked while no focus is near.
    /// Its z span is taken once, from its colliders as they are now (its own z if it has
    /// none): a piece stays where it was built. Objects made under it later go with it.
    /// Pieces do not nest; adding a piece again changes nothing. A hinge on a body in a
    /// parked piece is made afresh, from the poses then, when the piece comes back.
    void AddPiece(GameObject& piece);
    /// Pieces parked now (for tests and benchmarks).
    int parkedPieceCount() const;

    // --- Roamers -------------------------------------------------------------------------
    // Things that move on their own (the street's cars) cannot be parked, as they must go
    // on driving; but a car matters only where a focus is (a spider on the street, or what
    // it throws, hears it) and at the stops (the traffic's end volumes, which send it
    // back). So a roamer goes on with its frame updates everywhere, while its colliders
    // take part only while its reach (a ball around its position, with `roamMargin` added)
    // meets a focus's zone or a stop's z span. It is looked at at the start of every step
    // and comes back at the first step that finds it near, placed where it is then.
    //
    // A run with roamers gives the same results as one without: far from every focus and
    // stop, a roamer overlaps only things that do not hear it, and the world skips such
    // pairs anyway (they keep no contacts, see the dispatcher), so its Bullet object stands
    // for nothing there. It is back in the world `roamMargin` before its bounds (fattened
    // by the broadphase by about half its size, and by the contact threshold) can reach a
    // stop or a focus's zone, so every overlap that is heard begins, is seen and ends at the
    // same step as without the rule, from the same contacts. The margin must exceed what a
    // roamer moves between two steps; a roamer moved by code to a stop (a car sent back) is
    // near it at once. Only as exact as the zone itself: nothing a focus throws may reach
    // past the zone.
    /// Makes `roamer` one: its triggers (on it and its descendants) on no body or a
    /// kinematic one; solid shapes and a dynamic body's triggers, which shape what happens
    /// to the roamer itself, are always in the world, as are colliders made (or first
    /// activated) later. Its reach is taken once, from those triggers as they are now (the
    /// ball around its position that holds them whichever way it turns): triggers that keep
    /// their place on it. Adding a roamer again changes nothing.
    void AddRoamer(GameObject& roamer);
    /// Makes `stop` a place roamers must be in the world near: its z span is taken once,
    /// from its colliders, relative to its position, and follows the object as it moves.
    void AddRoamStop(GameObject& stop);
    /// Roamers whose colliders are out of the world now (for tests and benchmarks).
    int awayRoamerCount() const;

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

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
