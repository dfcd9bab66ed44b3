// The Bullet side of the physics components: what each one holds in the Bullet world.
// Private to src/platform/physics; nothing outside this folder includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/ObjectArena.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

namespace sky {

class NearZoneRoamer;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// User index on Bullet objects: which kind of native the user pointer is.
enum NativeKind : int { kNativeBody = 1, kNativeCollider = 2 };

// Broadphase groups. Kinematic things get their own group with mask All: in Bullet's
// default groups kinematic and static objects would never pair.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = 64;
// Bodies that pass through their alike (Rigidbody::passThroughAlike): their own group,
// left out of their own mask, and so of each other's.
constexpr int kGroupAlike = 128;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

/// A world pose as the transforms keep it: position, rotation, lossy scale.
struct WorldPose {
    Vec3 pos{0.0f};
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};
inline WorldPose PoseOf(const Transform& t) {
    return WorldPose{t.composedPosition(), t.rotation(), t.lossyScale()};
}

/// The shape of a body with no solid parts. Such a body never pairs with anything (its
/// mask is empty), so its broadphase box need not follow it: a fixed box keeps the
/// broadphase from re-sorting a moving car or strand body every step for nothing.
class NoPartsShape final : public btEmptyShape {
  public:
    void getAabb(const btTransform&, btVector3& aabbMin, btVector3& aabbMax) const override {
        aabbMin = btVector3(-0.5f, -0.5f, -0.5f);
        aabbMax = btVector3(0.5f, 0.5f, 0.5f);
    }
};

/// What a collider is in the world.
enum class ColliderRole {
    None,        // not in the world (off, inactive, not yet placed)
    Standalone,  // its own static collision object
    Child,       // a part of its rigid body's shape
    Rider,       // a trigger riding along with its rigid body, as its own object
};

/// Bullet's blocks from the arena's physics region, beside the records that own them. Called
/// before the first Bullet object is made (a world or a body); later calls do nothing.
void UseArenaForBullet();

struct Rigidbody::Native final : TransformWatcher {
    explicit Native(Rigidbody& owner);
    ~Native();
    SKY_ARENA_ALLOCATED(::sky::arena::Region::Physics)
    // The object moved: its pose is read again at the next step.
    void TransformMoved() override { stale = true; }

    Rigidbody& owner;
    bool stale = true;      // `now` is out of date, or the body has to be looked at again
    bool watching = false;  // told of its object's moves (not while kept out of the world)
    WorldPose now;          // the object's pose as last read
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    NoPartsShape empty;
    std::vector<Collider*> children;  // parts of `compound`, in order
    bool inWorld = false;
    bool grounded = false;  // resting on something after the last step
    bool structureDirty = true;
    bool inertiaDirty = true;
    uint64_t serial = 0;
    long jointStep = -1;  // the last step at which a joint hung on it

    // What the world last set up, to see changes.
    bool kinematic = false;
    bool gravityOn = true;
    bool freezeX = false;
    bool freezeRot = false;
    float mass = -1.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    float dampingDt = -1.0f;
    Vec3 pos{0.0f};
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    int group = 0;
    int mask = 0;
    // Pushes and velocities given before the body has entered the world (a body made
    // this frame enters at the next step), applied as it enters.
    btVector3 pendingImpulse{0, 0, 0};
    btVector3 pendingTorqueImpulse{0, 0, 0};  // from pushes given at a point
    bool pendingVelocitySet = false;
    btVector3 pendingVelocity{0, 0, 0};
};

struct Collider::Native final : TransformWatcher {
    explicit Native(Collider& owner) : owner(owner) {}
    ~Native();
    SKY_ARENA_ALLOCATED(::sky::arena::Region::Physics)
    // The object moved: its pose is read again at the next step.
    void TransformMoved() override { MarkStale(); }
    // To be looked at again at the next step.
    void MarkStale() {
        stale = true;
        Relook();
    }
    // Whether the world's step must look at it: in the world, or stale and not a far
    // roamer's (see `stale` and `away`).
    bool NeedsLook() const { return role != ColliderRole::None || (stale && !away); }
    // Writes NeedsLook to the world's list of them, kept beside its list of colliders so
    // that a step reads one byte for each of the hundreds that need nothing (far pieces,
    // far cars) instead of each one's state. Called after every change of `role`, `stale`
    // or `away`.
    void Relook() {
        if (looks) (*looks)[lookIndex] = NeedsLook();
    }

    Collider& owner;
    // To be looked at in the next step: it moved, or was switched on, brought back from a
    // park or just made. A collider that is out of the world and not stale is skipped.
    bool stale = true;
    WorldPose now;  // the object's pose as last read
    uint64_t serial = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Standalone and Rider
    ColliderRole role = ColliderRole::None;
    Rigidbody* body = nullptr;  // Child and Rider
    int childIndex = -1;
    bool inWorld = false;
    Rigidbody* bodyOnObject = nullptr;  // the object's Rigidbody as of `bodyStamp`
    uint64_t bodyStamp = 0;             // the object's component stamp then
    bool registered = false;            // with the world (from its creation to its removal)
    // A roamer's collider (PhysicsWorld::AddRoamer), and whether the roamer is far now: a
    // far one is out of the world and, once out, not looked at however it moves.
    NearZoneRoamer* roamer = nullptr;
    bool away = false;
    // The world's list of NeedsLook and this collider's place in it (from registration).
    std::vector<uint8_t>* looks = nullptr;
    size_t lookIndex = 0;

    // Shape parameters last applied (world units after scale).
    bool shapeMade = false;
    Vec3 extent{-1.0f};  // box: full size; sphere: x radius; capsule: x radius, y height
    Vec3 offset{0.0f};   // centre after scale, in the object's frame
    int direction = -1;
    bool trigger = false;
    Vec3 pos{0.0f};
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    bool placed = false;
};

struct HingeJoint::Native {
    std::unique_ptr<btTypedConstraint> constraint;
    btHingeConstraint* hinge = nullptr;       // the constraint while rigid
    btGeneric6DofConstraint* rope = nullptr;  // ... while slack
    btTransform frameA, frameB;               // as made: its angle counts from these
    float reach = 0.0f;                       // the arm as made, along frame A's x
    float taken = 0.0f;                       // how much of it slack spells took up
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;  // nullptr: joined to the world
    bool removeAsked = false;
    bool broken = false;
    bool hadConnected = false;
    bool remake = false;  // made again at the next step (HingeJoint::Remake)
};

}  // namespace sky
