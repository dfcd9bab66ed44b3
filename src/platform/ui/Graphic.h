// Graphic: the base of everything the interface draws (Image, Text).
//
// A graphic draws while its component is enabled and its object is active in the hierarchy
// under an enabled canvas ("enable a label" is SetEnabled(true)). The same rule decides
// whether it can be hit by a pointer, if raycastTarget is set.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class Graphic : public Component {
  public:
    /// Red, green, blue, alpha, 0..1.
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Catches pointers over its rectangle (the event then goes to the first handler on the
    /// object or its ancestors).
    bool raycastTarget = true;

    /// A multiplier on color that a control (Button) sets to show its state; game code
    /// sets color and never needs to restore it.
    Vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 drawColor() const { return color * tint; }
};

}  // namespace sky
