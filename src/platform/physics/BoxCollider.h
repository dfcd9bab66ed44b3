// BoxCollider: a box of `size` around `center`, both in the object's local units (the
// object's scale applies; its rotation turns the box).
#pragma once

#include "platform/physics/Collider.h"

namespace sky {

class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    Vec3 size{1.0f};
    Vec3 center{0.0f};
};

}  // namespace sky
