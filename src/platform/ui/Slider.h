// Slider: a value between a minimum and a maximum, shown by a fill rectangle that grows
// with it (the power gauge, the fly-time gauge, the endless minimap, the shop's bars).
//
// The value is always kept within the range: setting it, or moving either end of the
// range past it, clamps it. A range whose minimum is above its maximum works reversed (the
// value stays between the two). The fill rectangle's anchors are set to cover the part of
// its parent that the value has reached, along `direction`; an optional handle is anchored
// at the value's point. Sliders only show values: dragging them is not supported.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"

namespace sky {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Rounds every value to a whole number.
    bool wholeNumbers = false;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    /// Where the value lies in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;

    void SetMinValue(float v);
    void SetMaxValue(float v);
    /// Stores `v` clamped to the range; a value that is not a number counts as the minimum.
    void SetValue(float v);
    void SetNormalizedValue(float t);

    void OnCreate() override { UpdateVisuals(); }

  private:
    void Apply(float v);
    void UpdateVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace sky
