// PointerHandler: the interface a component derives from (beside Component) to hear presses
// and releases of the interface object it sits on, or of any of that object's descendants.
//
//   class PowerButton : public Component, public PointerHandler { ... };
//
// UiSystem sends a pointer down to the handlers of the first object, from the hit object up
// through its ancestors, that carries an active and enabled handler; the matching pointer up
// goes to that same object wherever the pointer is released, and a click follows when the
// release is over the same object too. Only handlers that are active and enabled at the
// moment of each event hear it.
#pragma once

#include <cstdint>

#include "platform/engine/MathTypes.h"

namespace sky {

/// Pointer ids: the mouse is kMousePointer, each finger its own id given by the back end,
/// and a bound key acts as the pointer KeyPointerId(key).
using PointerId = int64_t;
inline constexpr PointerId kMousePointer = -1;

struct PointerEvent {
    PointerId pointerId = kMousePointer;
    /// Screen position in pixels, origin at the top left, y down.
    Vec2 position{0.0f};
    /// The event comes from a key bound to the object rather than from a pointer.
    bool fromKey = false;
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    /// Down and up by the same pointer on the same object.
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

}  // namespace sky
