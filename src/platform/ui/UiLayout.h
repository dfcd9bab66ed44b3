// UiLayout: where interface objects land on the screen.
//
// Each object gets a placement: its rectangle in its own local frame (origin at its pivot,
// y up, in screen pixels before its own scale and rotation) and the 2D affine map from that
// frame to the screen (pixels, origin top left, y down). A child's placement follows from
// its parent's, its RectTransform, the canvas scale and its Transform's local scale and z
// rotation; see RectTransform.h for the rules.
#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {

class GameObject;
class RectTransform;

/// p -> x * p.x + y * p.y + t.
struct UiAffine {
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 t{0.0f, 0.0f};

    Vec2 Apply(const Vec2& p) const { return x * p.x + y * p.y + t; }
    UiAffine Then(const UiAffine& inner) const;  // this after inner: this(inner(p))
    /// False (and `out` untouched) when the map is degenerate (a scale of zero).
    bool Inverse(UiAffine& out) const;
    /// No rotation: x along the screen's x, y along the screen's y (either sign).
    bool AxisAligned() const;
};

struct UiPlacement {
    UiAffine toScreen;
    Vec2 rectMin{0.0f};
    Vec2 rectMax{0.0f};
    /// Screen pixels per reference unit of the canvas the object is on.
    float canvasScale = 1.0f;

    Vec2 size() const { return rectMax - rectMin; }
    /// The rectangle's corners on the screen: bottom left, bottom right, top right, top left
    /// of the local frame.
    void Corners(Vec2 out[4]) const;
    Vec2 ScreenCenter() const { return toScreen.Apply((rectMin + rectMax) * 0.5f); }
    bool Contains(const Vec2& screenPoint) const;
};

/// The placement of a root canvas on a screen of `screen` pixels.
UiPlacement RootPlacement(const Vec2& screen, float canvasScale);
/// The placement of a root canvas over a rectangle of the screen: its top left corner
/// (origin top left, y down) and its size, in pixels.
UiPlacement RootPlacement(const Vec2& topLeft, const Vec2& size, float canvasScale);
/// The placement of a child with rectangle `rect` (nullptr: it covers its parent) and
/// Transform `object`'s local scale and rotation under `parent`.
UiPlacement ChildPlacement(const UiPlacement& parent, const RectTransform* rect,
                           const GameObject& object);

}  // namespace sky
