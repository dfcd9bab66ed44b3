/*
 * Registers 2D colliders with the physics world and works out the box bounds it compares at each
 * step.
 */
#include "platform/physics/Collider2D.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

Collider2D::~Collider2D() {
    if (world_) world_->Unregister(*this);
}

void Collider2D::OnCreate() {
    world_ = &PhysicsWorld::Of(engine());
    serial_ = world_->NextSerial();
    world_->Register(*this);
}

void Collider2D::OnDisable() {
    // Forgets its overlaps, so one still there when it returns is a new entry.
    if (world_) world_->Disabled(*this);
}

void BoxCollider2D::Bounds(Vec2& lo, Vec2& hi) const {
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    const Vec2 scale(std::abs(s.x), std::abs(s.y));
    // The offset keeps the scale's sign, the half size does not: x scale -2, offset 1 and size 3
    // give a shift of -2 and a half width of 3.
    const Vec2 centre = Vec2(p.x, p.y) + offset * Vec2(s.x, s.y);
    const Vec2 half = 0.5f * glm::abs(size) * scale;
    lo = centre - half;
    hi = centre + half;
}

}  // namespace sky
