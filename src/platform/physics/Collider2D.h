// Collider2D: the base of the 2D-physics colliders (in the x-y plane, z ignored).
//
// 2D colliders live in their own world: they never meet 3D colliders. When two begin to
// overlap and at least one is a trigger, every component of both objects gets
// OnTriggerEnter2D with the other, once per overlap; switching either off ends it.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class PhysicsWorld;

class Collider2D : public Component {
  public:
    ~Collider2D() override;

    bool isTrigger = false;

    /// World-space bounds in x and y.
    virtual void Bounds(Vec2& lo, Vec2& hi) const = 0;
    uint64_t serial() const { return serial_; }

    void OnCreate() override;
    void OnDisable() override;

  private:
    PhysicsWorld* world_ = nullptr;
    uint64_t serial_ = 0;
};

}  // namespace sky
