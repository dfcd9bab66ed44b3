#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace sky {

float Canvas::ScaleFactor(const Vec2& screen, const Vec2& reference, CanvasScaleMode mode,
                          float match) {
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f))
        return 1.0f;
    const float sx = screen.x / reference.x;
    const float sy = screen.y / reference.y;
    switch (mode) {
        case CanvasScaleMode::Expand:
            return std::min(sx, sy);
        case CanvasScaleMode::MatchWidthOrHeight: {
            const float t = std::clamp(match, 0.0f, 1.0f);
            return std::exp(std::log(sx) * (1.0f - t) + std::log(sy) * t);
        }
    }
    return 1.0f;
}

void Canvas::AreaRect(CanvasArea area, const Vec2& screen, Vec2& topLeft, Vec2& size) {
    topLeft = Vec2(0.0f);
    size = screen;
    if (area != CanvasArea::Picture || !(screen.x > 0.0f && screen.y > 0.0f)) return;
    // The same fit as the cameras' viewports: bars above and below on a narrower screen, at
    // the sides on a wider one.
    if (screen.x / screen.y < kPictureAspect)
        size.y = screen.x / kPictureAspect;
    else
        size.x = screen.y * kPictureAspect;
    topLeft = (screen - size) * 0.5f;
}

}  // namespace sky
