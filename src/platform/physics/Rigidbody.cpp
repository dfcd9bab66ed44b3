/*
 * Wraps a Bullet body that exists from construction but takes part only once the world has it.
 * Until then, linear velocity and impulses wait as pending values; afterwards they go straight to
 * Bullet. Angular velocity is written to the body either way. OnCreate sets the world pointer,
 * which the enable, disable and destructor paths check first.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

Rigidbody::Native::Native(Rigidbody& owner) : owner(owner) {
    UseArenaForBullet();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &empty, btVector3(1, 1, 1));
    body = std::make_unique<btRigidBody>(info);
    // Gravity is ours to switch; bodies never fall asleep (a push must always move them).
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->forceActivationState(DISABLE_DEACTIVATION);
}

Rigidbody::Native::~Native() = default;

Rigidbody::Rigidbody() : native_(std::make_unique<Native>(*this)) {}

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnCreate() {
    world_ = &PhysicsWorld::Of(engine());
    // Taken before registering, so the world meets the body with its serial already set.
    native_->serial = world_->NextSerial();
    world_->Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Disabled(*this);
}

void Rigidbody::OnEnable() {
    if (world_) world_->Enabled(*this);
}

bool Rigidbody::inWorld() const {
    return native_->inWorld;
}

bool Rigidbody::grounded() const {
    return native_->inWorld && native_->grounded;
}

Vec3 Rigidbody::velocity() const {
    // Pushes still waiting are not counted in this value.
    if (!native_->inWorld && native_->pendingVelocitySet) return FromBt(native_->pendingVelocity);
    return FromBt(native_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (isKinematic) return;
    if (!native_->inWorld) {
        native_->pendingVelocitySet = true;
        native_->pendingVelocity = ToBt(v);
        // A set velocity overrides earlier pushes, spin included, while later ones still add:
        // impulse 2, velocity 5, impulse 3 leaves velocity 5 with impulse 3 waiting.
        native_->pendingImpulse.setZero();
        native_->pendingTorqueImpulse.setZero();
        return;
    }
    // Bullet's setter does not apply the factor itself, so an axis with factor 0 would otherwise
    // still get speed.
    native_->body->setLinearVelocity(ToBt(v) * native_->body->getLinearFactor());
}

Vec3 Rigidbody::angularVelocity() const {
    return FromBt(native_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (isKinematic) return;
    native_->body->setAngularVelocity(ToBt(w) * native_->body->getAngularFactor());
}

void Rigidbody::AddImpulse(const Vec3& impulse) {
    if (isKinematic) return;
    if (!native_->inWorld) {
        native_->pendingImpulse += ToBt(impulse);
        return;
    }
    native_->body->applyCentralImpulse(ToBt(impulse));
}

void Rigidbody::AddImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint) {
    if (isKinematic) return;
    if (!native_->inWorld) {
        // A body made this frame: the push waits for it to enter the world, about where it
        // stands now.
        const btVector3 rel = ToBt(worldPoint) - ToBt(transform().position());
        native_->pendingImpulse += ToBt(impulse);
        // Lever arm cross push: (0, 0, 2) applied one unit along +x adds (0, -2, 0).
        native_->pendingTorqueImpulse += rel.cross(ToBt(impulse));
        return;
    }
    const btVector3 rel = ToBt(worldPoint) - native_->body->getCenterOfMassPosition();
    native_->body->applyImpulse(ToBt(impulse), rel);
}

}  // namespace sky
