/*
 * Ties a collider to the physics world: creation registers it under a fresh serial, later switches
 * are passed on, and destruction unregisters it. Before OnCreate there is no world to tell.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

Collider::Native::~Native() = default;

Collider::Collider(ColliderShape shape) : shape_(shape), native_(std::make_unique<Native>(*this)) {}

Collider::~Collider() {
    // native_ is still alive here, and Unregister needs it to detach the Bullet object.
    if (world_) world_->Unregister(*this);
}

uint64_t Collider::serial() const {
    return native_->serial;
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::OnCreate() {
    world_ = &PhysicsWorld::Of(engine());
    native_->serial = world_->NextSerial();
    world_->Register(*this);
}

void Collider::OnEnable() {
    if (world_) world_->Enabled(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Disabled(*this);
}

}  // namespace sky
