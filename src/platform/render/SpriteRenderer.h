// SpriteRenderer: a picture that always faces the camera (a pickup, a marker, a glow).
//
// A sprite is either a flat shape drawn by the shader (`sprite`) or, when `mesh` is set, a
// small lit mesh turned about the vertical to face the camera, so a coin or a coil spring
// reads the same from every side. Switching it off (SetEnabled(false)) hides it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/render/Mesh.h"

namespace sky {

class RenderWorld;

/// The flat shapes the sprite shader draws.
enum class SpriteShape {
    Circle,    // soft round glow
    Coin,      // gold disc with a rim and a star
    Pizza,     // a slice with toppings
    Question,  // a "?" on a badge
    Star,      // five points
    Ring,      // a hollow circle (the web-angle marker, halos)
    Arrow,     // an upward chevron
};

class SpriteRenderer : public Component {
  public:
    ~SpriteRenderer() override;

    SpriteShape sprite = SpriteShape::Circle;
    MeshRef mesh;  // when set, drawn as a camera-facing lit mesh instead of `sprite`
    Vec4 color{1.0f};
    Vec2 size{1.0f, 1.0f};  // world units, before the object's scale
    bool flipX = false;

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
