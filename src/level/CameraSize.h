// CameraSize: fits its camera's viewport to a 16:9 picture on any screen, with bars above
// and below on narrower screens and at the sides on wider ones. The fit is made at the first
// activation and made again whenever the screen's size has changed since (a resized window,
// full screen, a phone turned), before the frame is drawn, so the picture is never stretched
// or cut.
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

    void OnEnable() override;
    void OnStart() override;
    void OnLateUpdate() override;

  private:
    void Fit();

    Camera* cam = nullptr;
    int fittedWidth_ = 0;  // the screen size of the last fit (0: none yet)
    int fittedHeight_ = 0;
};

}  // namespace sky
