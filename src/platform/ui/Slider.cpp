/*
 * Keeps a value inside a range and mirrors it into the anchors of a fill and a handle rectangle.
 * Each setter ends in Apply, which rounds, clamps, stores and then redraws through UpdateVisuals.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace sky {

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, a value of 4 gives
    // 0.6.
    if (min_ == max_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = wholeNumbers ? std::round(v) : v;
    // Reapplies the old value, since the new limit may exclude it.
    Apply(value_);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = wholeNumbers ? std::round(v) : v;
    Apply(value_);
}

void Slider::SetValue(float v) {
    Apply(v);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) t = 0.0f;
    Apply(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Apply(float v) {
    if (std::isnan(v)) v = min_;
    if (wholeNumbers) v = std::round(v);
    // std::clamp needs its bounds in order, and min_ may exceed max_.
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = Vec2(0.0f);
        fill->anchorMax = Vec2(1.0f);
        // At t = 0.25 a reversed fill spans 0.75 to 1, a normal one 0 to 0.25.
        if (reversed)
            fill->anchorMin[axis] = 1.0f - t;
        else
            fill->anchorMax[axis] = t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = Vec2(0.0f);
        handle->anchorMax = Vec2(1.0f);
        const float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

}  // namespace sky
