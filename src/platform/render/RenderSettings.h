// RenderSettings: a scene's fog and ambient light. One per scene, on any object; the level
// session and the endless run recolour the fog through it (Find), headless runs included.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class Engine;
class RenderWorld;

class RenderSettings : public Component {
  public:
    ~RenderSettings() override;

    bool fog = true;
    Vec4 fogColor{0.6f, 0.75f, 0.9f, 1.0f};
    float fogStartDistance = 40.0f;  // linear fog, in world units from the camera
    float fogEndDistance = 260.0f;
    Vec4 ambientLight{0.45f, 0.47f, 0.55f, 1.0f};

    /// The scene's settings: the first active one, or nullptr.
    static RenderSettings* Find(const Engine& engine);

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
