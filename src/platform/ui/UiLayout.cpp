/*
 * Computes placements from the root canvas downwards: RootPlacement flips y once, and
 * ChildPlacement turns anchors, pivot and transform into a local affine map that it composes onto
 * the parent's. Drawing goes forward through that map, and hit tests go back through its inverse.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace sky {

UiAffine UiAffine::Then(const UiAffine& inner) const {
    UiAffine out;
    // The inner axes are directions, so they pass through the linear part alone; only the inner
    // origin also takes this map's translation.
    out.x = x * inner.x.x + y * inner.x.y;
    out.y = x * inner.y.x + y * inner.y.y;
    out.t = Apply(inner.t);
    return out;
}

bool UiAffine::Inverse(UiAffine& out) const {
    const float det = x.x * y.y - y.x * x.y;
    // Written as a negated comparison so that a NaN determinant is rejected too.
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float inv = 1.0f / det;
    out.x = Vec2(y.y * inv, -x.y * inv);
    out.y = Vec2(-y.x * inv, x.x * inv);
    out.t = -(out.x * t.x + out.y * t.y);
    return true;
}

bool UiAffine::AxisAligned() const {
    // The tolerance grows with the scale, so a large object is judged by its angle and not by its
    // size.
    const float eps = 1e-4f * (std::fabs(x.x) + std::fabs(y.y) + 1e-6f);
    return std::fabs(x.y) <= eps && std::fabs(y.x) <= eps;
}

void UiPlacement::Corners(Vec2 out[4]) const {
    out[0] = toScreen.Apply(rectMin);
    out[1] = toScreen.Apply(Vec2(rectMax.x, rectMin.y));
    out[2] = toScreen.Apply(rectMax);
    out[3] = toScreen.Apply(Vec2(rectMin.x, rectMax.y));
}

bool UiPlacement::Contains(const Vec2& screenPoint) const {
    UiAffine inv;
    if (!toScreen.Inverse(inv)) return false;
    const Vec2 p = inv.Apply(screenPoint);
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

UiPlacement RootPlacement(const Vec2& screen, float canvasScale) {
    return RootPlacement(Vec2(0.0f), screen, canvasScale);
}

UiPlacement RootPlacement(const Vec2& topLeft, const Vec2& size, float canvasScale) {
    UiPlacement p;
    // Local frame: origin at the bottom left, y up; the screen has y down.
    p.toScreen.x = Vec2(1.0f, 0.0f);
    p.toScreen.y = Vec2(0.0f, -1.0f);
    // Local y = 0 lands on the bottom edge: a canvas at top 100 with height 600 puts it at screen
    // y 700, and local y = 600 at 100.
    p.toScreen.t = Vec2(topLeft.x, topLeft.y + size.y);
    p.rectMin = Vec2(0.0f);
    p.rectMax = size;
    p.canvasScale = canvasScale;
    return p;
}

UiPlacement ChildPlacement(const UiPlacement& parent, const RectTransform* rect,
                           const GameObject& object) {
    const float s = parent.canvasScale;
    const Vec2 psize = parent.size();
    Vec2 aMin = parent.rectMin, aMax = parent.rectMax, pivot(0.5f), offset(0.0f), delta(0.0f);
    if (rect) {
        aMin = parent.rectMin + psize * rect->anchorMin;
        aMax = parent.rectMin + psize * rect->anchorMax;
        pivot = rect->pivot;
        offset = rect->anchoredPosition * s;
        delta = rect->sizeDelta * s;
    }
    // With anchors 0 and 1 in a parent 200 wide, a delta of -20 gives 180. The clamp stops a large
    // negative delta from turning the rectangle inside out.
    const Vec2 size = glm::max(aMax - aMin + delta, Vec2(0.0f));
    const Vec2 pivotAt = aMin + (aMax - aMin) * pivot + offset;

    const Transform& tf = object.transform;
    // The turn about z: where the rotation takes the x axis, seen in the screen plane.
    const Vec3 ax = tf.localRotation() * Vec3(1.0f, 0.0f, 0.0f);
    float c = 1.0f, sn = 0.0f;
    const float len = std::sqrt(ax.x * ax.x + ax.y * ax.y);
    // When the x axis points straight in or out of the screen it has no angle there, so the object
    // stays unturned.
    if (len > 1e-6f) {
        c = ax.x / len;
        sn = ax.y / len;
    }
    UiAffine local;
    local.x = Vec2(c, sn) * tf.localScale().x;
    local.y = Vec2(-sn, c) * tf.localScale().y;
    local.t = pivotAt;

    UiPlacement out;
    out.toScreen = parent.toScreen.Then(local);
    // The pivot becomes the local origin, so scale and rotation act around it.
    out.rectMin = -pivot * size;
    out.rectMax = (Vec2(1.0f) - pivot) * size;
    out.canvasScale = s;
    return out;
}

}  // namespace sky
