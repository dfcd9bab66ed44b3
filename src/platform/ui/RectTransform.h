// RectTransform: the rectangle of an interface object, placed relative to its parent's.
//
// The anchors are fractions of the parent's rectangle (0,0 its bottom left, 1,1 its top
// right). With both anchors at one point the object has the size sizeDelta and its pivot sits
// anchoredPosition away from that point; with anchors apart, the object stretches with the
// parent and sizeDelta is added to the span between the anchors. The pivot (fractions of
// the object's own rectangle) is the point that anchoredPosition places and about which the
// object's Transform local scale (x, y) and rotation about z apply. Positions and sizes are
// in reference units of the canvas (a 1920x1080 screen, see Canvas), y up; the Transform's
// local position is not used by interface objects.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    /// Both anchors at one point of the parent (0..1 each way), with a fixed size.
    void SetAnchor(const Vec2& point) { anchorMin = anchorMax = point; }
    /// Anchors at the parent's corners with no margin: the object covers its parent.
    void Stretch() {
        anchorMin = Vec2(0.0f);
        anchorMax = Vec2(1.0f);
        anchoredPosition = Vec2(0.0f);
        sizeDelta = Vec2(0.0f);
    }
};

}  // namespace sky
