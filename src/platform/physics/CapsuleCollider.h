// CapsuleCollider: a capsule of `radius` and total `height` (caps included) along one of
// the object's local axes (`direction` 0 x, 1 y, 2 z), around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace sky {

class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Vec3 center{0.0f};
};

}  // namespace sky
