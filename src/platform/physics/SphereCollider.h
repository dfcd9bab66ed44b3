// SphereCollider: a sphere of `radius` around `center`; the radius is scaled by the
// largest of the object's scale components.
#pragma once

#include "platform/physics/Collider.h"

namespace sky {

class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    float radius = 0.5f;
    Vec3 center{0.0f};
};

}  // namespace sky
