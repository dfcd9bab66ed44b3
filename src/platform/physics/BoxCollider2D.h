// BoxCollider2D: an axis-aligned rectangle of `size` around `offset`, in the object's
// local units (its scale applies, its rotation does not).
#pragma once

#include "platform/physics/Collider2D.h"

namespace sky {

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1.0f};
    Vec2 offset{0.0f};

    void Bounds(Vec2& lo, Vec2& hi) const override;
};

}  // namespace sky
