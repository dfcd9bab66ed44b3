// PowerButton: the hold-to-charge button of the in-game interface. Holding it charges the
// strength of the next web shot, one step per rendered frame; releasing it fires the shot
// through the spider's Swing.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace sky {

class Hud;
class Spider;

class PowerButton : public Component, public PointerHandler {
  public:
    // The charge curve, written here only: each rendered frame held clamps the charge to
    // kFloor..kCeiling and adds kStep, so a hold of n frames charges 6.4, 6.8, ... and
    // settles at kFullCharge (10.4) from the eleventh frame on. The gauge shows kFloor to
    // kFullCharge.
    static constexpr float kFloor = 6.0f;
    static constexpr float kCeiling = 10.0f;
    static constexpr float kStep = 0.4f;
    static constexpr float kFullCharge = kCeiling + kStep;

    /// True from an accepted press until its accepted release (Hud.StartLevel clears it).
    bool pressed = false;

    void FindSpider(Spider& spi);
    float value() const { return value_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  private:
    float value_ = 0.0f;
    Ref<Hud> hud_;
    Ref<Spider> spider_;
};

}  // namespace sky
