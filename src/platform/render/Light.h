// Light: the scene's directional light (the sun), shining along its object's +z.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class RenderWorld;

class Light : public Component {
  public:
    ~Light() override;

    Vec4 color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;

    /// The direction the light travels, in world axes.
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
