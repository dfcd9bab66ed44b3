// Image: a tinted sprite filling the object's rectangle.
//
// Simple stretches the sprite over the rectangle (keeping its aspect if preserveAspect);
// a RoundedPanel always draws as nine slices. Filled shows only fillAmount (0..1) of it,
// cut along fillMethod from fillOrigin: the look of a gauge.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/UiSprite.h"

namespace sky {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
/// Where a fill starts: the left (Horizontal) or bottom (Vertical) edge, or the other one.
enum class FillOrigin { Start, End };

class Image : public Graphic {
  public:
    UiSprite sprite = UiSprite::None;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1.0f;
    /// Corner radius of a RoundedPanel in reference units (limited to half the shorter side).
    float cornerRadius = 28.0f;
    bool preserveAspect = false;
};

}  // namespace sky
