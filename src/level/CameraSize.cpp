#include "level/CameraSize.h"

#include "platform/engine/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace sky {

ViewRect CameraSize::FitRect(float windowAspect, float targetAspect) {
    const float scale = windowAspect / targetAspect;
    ViewRect r;
    if (scale < 1.0f) {
        r.width = 1.0f;
        r.height = scale;
        r.x = 0.0f;
        r.y = (1.0f - scale) / 2.0f;
    } else {
        r.width = 1.0f / scale;
        r.height = 1.0f;
        r.x = (1.0f - r.width) / 2.0f;
        r.y = 0.0f;
    }
    return r;
}

void CameraSize::OnEnable() {
    // A camera switched on again may have been off while the screen changed.
    if (fittedWidth_ > 0) OnLateUpdate();
}

void CameraSize::OnStart() {
    cam = gameObject().GetComponent<Camera>();
    targetAspect = 16.0f / 9.0f;
    Fit();
}

void CameraSize::OnLateUpdate() {
    // Late, so that a size set by the window before this frame is fitted before the frame is
    // drawn; a headless run has no screen and never changes.
    const RenderWorld* world = RenderWorld::Of(engine());
    if (world && (world->screenWidth() != fittedWidth_ || world->screenHeight() != fittedHeight_))
        Fit();
}

void CameraSize::Fit() {
    // A headless run has no screen; it stands for the 16:9 picture it would show.
    const RenderWorld* world = RenderWorld::Of(engine());
    fittedWidth_ = world ? world->screenWidth() : 1;
    fittedHeight_ = world ? world->screenHeight() : 1;
    windowAspect =
        world ? static_cast<float>(fittedWidth_) / static_cast<float>(fittedHeight_) : targetAspect;
    scaleHeight = windowAspect / targetAspect;
    if (cam) cam->rect = FitRect(windowAspect, targetAspect);
}

}  // namespace sky
