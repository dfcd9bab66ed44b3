// Canvas: the root of an interface layer, drawn over the 3D scene in order of sortOrder.
//
// A canvas with no canvas among its ancestors covers its area of the screen (see CanvasArea:
// the 16:9 picture by default, or the whole screen); its own RectTransform is ignored.
// Everything below it is laid out in reference units of a referenceResolution screen
// (1920x1080, a 16:9 landscape phone) and scaled to its area by ScaleFactor.
// A canvas nested under another is laid out like any other object by its RectTransform but
// draws as a layer of its own at its own sortOrder (a panel that must come above the rest).
// Layers of equal sortOrder draw in the order their canvases were created. A disabled canvas
// hides its whole tree, nested canvases included.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

enum class CanvasScaleMode {
    /// The largest scale at which the whole reference area fits on the screen: a layout
    /// made for 1920x1080 is never cut off, and a wider (or taller) screen adds room at the
    /// sides (or at the top and bottom). The default; see ScaleFactor.
    Expand,
    /// Blends between matching the width (0) and matching the height (1) in log space, so
    /// that a blend of 0.5 treats a screen twice as wide and one twice as tall alike.
    MatchWidthOrHeight,
};

/// Where on the screen a root canvas lies.
enum class CanvasArea {
    /// The game's picture: the largest 16:9 rectangle centred on the screen, where the
    /// cameras draw (CameraSize), with the bars beside it left out. Controls anchored to a
    /// corner sit in the picture's corner, never on a bar. The default.
    Picture,
    /// The whole screen, bars included: for what covers the screen whatever its shape.
    Screen,
};

class Canvas : public Component {
  public:
    /// Width over height of the picture that CanvasArea::Picture lays out in.
    static constexpr float kPictureAspect = 16.0f / 9.0f;

    int sortOrder = 0;
    CanvasArea area = CanvasArea::Picture;
    Vec2 referenceResolution{1920.0f, 1080.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    /// Used by MatchWidthOrHeight only: 0 width, 1 height.
    float matchWidthOrHeight = 0.5f;
    /// A root canvas that covers the whole screen even where a banner takes the bottom of it
    /// (UiSystem::SetBottomInset): the banner itself and full-screen ads.
    bool ignoresBottomInset = false;

    /// Screen pixels per reference unit. Expand: min(w / refW, h / refH).
    /// MatchWidthOrHeight: exp(lerp(ln(w / refW), ln(h / refH), match)).
    /// A screen or reference with a side of zero or less gives 1 (nothing sensible to fit).
    static float ScaleFactor(const Vec2& screen, const Vec2& reference, CanvasScaleMode mode,
                             float match);
    float ScaleFactor(const Vec2& screen) const {
        return ScaleFactor(screen, referenceResolution, scaleMode, matchWidthOrHeight);
    }

    /// The rectangle of a root canvas of `area` on a screen of `screen` pixels: its top left
    /// corner (origin top left, y down) and its size, in pixels.
    static void AreaRect(CanvasArea area, const Vec2& screen, Vec2& topLeft, Vec2& size);
};

}  // namespace sky
