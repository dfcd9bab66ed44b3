/*
 * Registers the joint and answers from its native record, while the world's step makes, remakes
 * and breaks the constraint behind it.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

HingeJoint::HingeJoint() : native_(std::make_unique<Native>()) {}

HingeJoint::~HingeJoint() {
    if (world_) world_->Unregister(*this);
}

void HingeJoint::OnCreate() {
    world_ = &PhysicsWorld::Of(engine());
    world_->Register(*this);
}

bool HingeJoint::broken() const {
    return native_->broken;
}

bool HingeJoint::isMade() const {
    return native_->constraint != nullptr;
}

void HingeJoint::Remake() {
    // Only a request, taken up at the next step; a broken joint ignores it.
    native_->remake = true;
}

float HingeJoint::angle() const {
    if (native_->hinge) return native_->hinge->getHingeAngle() * kRad2Deg;
    if (native_->rope) {
        // The angle comes from values stored in the constraint, so they are refreshed from the
        // bodies' present poses first.
        native_->rope->calculateTransforms();
        return native_->rope->getAngle(2) * kRad2Deg;
    }
    return 0.0f;
}

}  // namespace sky
