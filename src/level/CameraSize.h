// CameraSize: fits its camera's viewport to a 16:9 picture on any screen, with bars above
// and below on narrower screens and at the sides on wider ones. The fit is made once, at the
// first activation; later changes of the screen size are not followed.
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Camera.h"

namespace sky {

class CameraSize : public Component {
  public:
    float targetAspect = 16.0f / 9.0f;
    float windowAspect = 16.0f / 9.0f;
    float scaleHeight = 1.0f;

    /// The viewport rectangle for a screen of `windowAspect` (width over height) at 16:9.
    static ViewRect FitRect(float windowAspect, float targetAspect);

    void OnStart() override;

  private:
    Camera* cam = nullptr;
};

}  // namespace sky
